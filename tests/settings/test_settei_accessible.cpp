/*
 * Checks what assistive technology reads from the Settei window, by querying Qt's accessibility
 * interfaces and not the widgets themselves. Tests that need visible controls or real mouse clicks
 * first open the window through F4 on Main; the others query the widgets without showing it.
 * Button names are compared after clicks have changed the fields, while the fields are read
 * through their text interface, before and after a direct text change. The expected numbers rest
 * on the fields starting at 0 and, for the clock row, on the fake clock's time.
 */
#include "settei_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>

using namespace tw;
using namespace tw::test;

namespace {

// Reads the whole text, from offset 0 to the character count, as a screen reader would. A widget
// with no accessible interface, or one without text, gives "<no text>", so the caller's comparison
// fails with a readable value instead of dereferencing null.
QString numberRead(QWidget* field) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    QAccessibleTextInterface* text = iface != nullptr ? iface->textInterface() : nullptr;
    return text != nullptr ? text->text(0, text->characterCount()) : QStringLiteral("<no text>");
}

}  // namespace

// Each test, and each data row, builds its own fixture, so presses and texts from one never carry
// into the next.
class SetteiAccessibleTest : public QObject {
    Q_OBJECT

private slots:
    // Every control a user meets on the window has a name a screen reader can speak.
    void everyControlHasAName() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        // Guards against a loop that checks nothing: were the window not visible, the widgets
        // would be skipped, the count would stay 0 and the final comparison with 41 would fail.
        int controls = 0;
        for (QWidget* widget : f.s.findChildren<QWidget*>()) {
            const bool control =
                qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                qobject_cast<QListWidget*>(widget) || qobject_cast<NumericField*>(widget) ||
                qobject_cast<QLabel*>(widget);
            // isVisible() also depends on the parents, so the window must be shown before this
            // filter can let a control through.
            if (!control || !widget->isVisible()) continue;
            ++controls;
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(iface != nullptr, qPrintable(widget->objectName()));
            // Trimmed, so a name made only of spaces counts as missing.
            QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(widget->objectName() + QStringLiteral(" has no name")));
        }
        // 18 buttons, 2 options, 3 texts, the list, 6 fields and 11 labels.
        QCOMPARE(controls, 41);
    }

    void stepButtonsSayRowFieldAndWay_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("description");
        const QString clock = QStringLiteral("再生時刻による設定の「");
        const QString countdown = QStringLiteral("今からの経過時間による設定の「");
        const QString up = QStringLiteral("」を１増やします");
        const QString down = QStringLiteral("」を１減らします");
        const QString rows[][4] = {
            {QStringLiteral("Command4"), QStringLiteral("▲"), clock, QStringLiteral("時") + up},
            {QStringLiteral("Command5"), QStringLiteral("▼"), clock, QStringLiteral("時") + down},
            {QStringLiteral("Command6"), QStringLiteral("▲"), clock, QStringLiteral("分") + up},
            {QStringLiteral("Command7"), QStringLiteral("▼"), clock, QStringLiteral("分") + down},
            {QStringLiteral("Command8"), QStringLiteral("▲"), clock, QStringLiteral("秒") + up},
            {QStringLiteral("Command9"), QStringLiteral("▼"), clock, QStringLiteral("秒") + down},
            {QStringLiteral("Command10"), QStringLiteral("▲"), countdown,
             QStringLiteral("時間") + up},
            {QStringLiteral("Command11"), QStringLiteral("▼"), countdown,
             QStringLiteral("時間") + down},
            {QStringLiteral("Command12"), QStringLiteral("▲"), countdown,
             QStringLiteral("分") + up},
            {QStringLiteral("Command13"), QStringLiteral("▼"), countdown,
             QStringLiteral("分") + down},
            {QStringLiteral("Command14"), QStringLiteral("▲"), countdown,
             QStringLiteral("秒") + up},
            {QStringLiteral("Command15"), QStringLiteral("▼"), countdown,
             QStringLiteral("秒") + down},
        };
        for (const auto& row : rows) {
            QTest::newRow(qPrintable(row[0])) << row[0] << row[1] << row[2] + row[3];
        }
    }

    // Both buttons of a field tell the number the field holds after any change, whoever made
    // it, and only that number: a step past the top is heard as 0, never as 24 or 60.
    void stepButtonsTellTheFieldsNumber_data() {
        // "presses" are clicked in order; "up" and "down" are the pair whose names are then read,
        // which need not be among the pressed buttons; "number" is the bare digits expected in
        // both names.
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("up");
        QTest::addColumn<QString>("down");
        QTest::addColumn<QString>("number");
        auto row = [](const char* tag, std::initializer_list<const char*> presses,
                      const char* up, const char* down, const char* number) {
            QStringList pressed;
            for (const char* press : presses) pressed << QString::fromLatin1(press);
            QTest::newRow(tag) << pressed << QString::fromLatin1(up) << QString::fromLatin1(down)
                               << QString::fromLatin1(number);
        };
        row("時 ▲ three times", {"Command4", "Command4", "Command4"}, "Command4", "Command5", "3");
        row("時 ▼ wraps to 23", {"Command5"}, "Command4", "Command5", "23");
        // From 0, the first press wraps down to 23 and the second steps up past the top, back to
        // 0.
        row("時 ▼ ▲ wraps to 0 through 24", {"Command5", "Command4"}, "Command4", "Command5", "0");
        row("分 ▼ wraps to 59", {"Command7"}, "Command6", "Command7", "59");
        row("時間 ▲ from 0 and CR LF", {"Command10", "Command10"}, "Command10", "Command11", "2");
        // The fake clock stands at 12:34:56, so the minute pair must say 34. Hour, minute and
        // second all differ, so a number taken from the wrong part would show.
        row("現在時刻 sets the clock row", {"Command1"}, "Command6", "Command7", "34");
    }

    void stepButtonsTellTheFieldsNumber() {
        QFETCH(QStringList, presses);
        QFETCH(QString, up);
        QFETCH(QString, down);
        QFETCH(QString, number);
        SetteiFixture f;
        f.fakes.clock.setTimeOfDay(QTime(12, 34, 56));
        QVERIFY(f.openWithF4());
        for (const QString& press : presses) f.click(f.s.findChild<QPushButton*>(press));
        // Both buttons are checked even when one was pressed, since the other's name has to follow
        // the same field.
        for (const QString& button : {up, down}) {
            auto* control = f.s.findChild<QPushButton*>(button);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
            // Retries while events are processed, so a name updated shortly after the click still
            // passes. The match is exact: for a caption ▲ and number 3 it wants "▲（いま 3）", and a
            // stray line break would fail.
            QTRY_COMPARE(iface->text(QAccessible::Name),
                         control->text() + QStringLiteral("（いま ") + number +
                             QStringLiteral("）"));
        }
    }

    // The twelve buttons sound different from one another.
    void noTwoStepButtonsSoundTheSame() {
        SetteiFixture f;
        QSet<QString> heard;
        for (int n = 4; n <= 15; ++n) {
            auto* button = f.s.findChild<QPushButton*>(QStringLiteral("Command%1").arg(n));
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
            // Name and description count together, because up buttons of different fields can
            // share a caption and a starting number. The bar keeps the two parts from running into
            // each other.
            heard.insert(iface->text(QAccessible::Name) + QLatin1Char('|') +
                         iface->text(QAccessible::Description));
        }
        // A set drops duplicates, so a single pair that sounds alike would leave 11.
        QCOMPARE(heard.size(), 12);
    }

    // The fields are read as text (the AT-SPI bridge carries no value for a text role).
    void timeFieldsReadTheirNumberAsText_data() {
        QTest::addColumn<QString>("field");
        for (const char* name : {"ZSH", "ZSM", "ZSS", "KSH", "KSM", "KSS"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }

    void timeFieldsReadTheirNumberAsText() {
        QFETCH(QString, field);
        SetteiFixture f;
        auto* widget = f.s.findChild<NumericField*>(field);
        QVERIFY(widget);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(iface->textInterface() != nullptr);
        QVERIFY(iface->state().readOnly);
        // KSH starts as "0" and a line break; the reader hears the number alone.
        QCOMPARE(numberRead(widget), QStringLiteral("0"));
        // Sets the text without any button, so the interface obtained earlier must report the
        // field's current text and not a copy from when it was queried.
        widget->setText(QStringLiteral("23"));
        QCOMPARE(numberRead(widget), QStringLiteral("23"));
        QAccessibleTextInterface* text = iface->textInterface();
        QCOMPARE(text->characterCount(), 2);
        // The end offset is exclusive: 1 to 2 in "23" is the second character alone.
        QCOMPARE(text->text(1, 2), QStringLiteral("3"));
        QCOMPARE(text->selectionCount(), 0);
        QVERIFY(text->characterRect(0).width() > 0);
    }
};

// Supplies the QApplication that widgets need; the moc include below is required because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(SetteiAccessibleTest)
#include "test_settei_accessible.moc"
