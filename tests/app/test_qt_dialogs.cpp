// The real message boxes and file dialogs, inspected while they are open: title, icon,
// buttons in Japanese, filter, suffix and mode.

#include "app/japanese_translation.h"
#include "platform/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace tw;

namespace {

// Runs `inspect` on the modal dialog once it is open. A failed check returns from
// `inspect` early; whatever is still open is then closed here, or exec() would wait for
// ever and the test would hang instead of failing.
template <typename Dialog>
void whenOpen(std::function<void(Dialog&)> inspect) {
    // The zero timer can fire only inside the event loop that the dialog itself starts, so call
    // this before the blocking QtDialogs call. The lambda holds its own copy of inspect, as the
    // parameter is gone by then; what inspect captures by reference must outlive the dialog call.
    QTimer::singleShot(0, [inspect] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            inspect(*dialog);
        } else {
            // qFail records the failure but does not return, so the closing step below still runs.
            QTest::qFail("the dialog is not open", __FILE__, __LINE__);
        }
        // The modal widget is asked for again because inspect normally closes its dialog, and the
        // earlier pointer must not be used after that.
        if (auto* left = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            left->done(QDialog::Rejected);
        }
    });
}

// The texts are sorted because the order of buttons() is not part of the check. Lists compared
// with the result must be in sorted order too.
QStringList buttonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons()) texts << button->text();
    texts.sort();
    return texts;
}

}  // namespace

// Each case first registers its checks with whenOpen, then makes the blocking QtDialogs call. The
// checks run during that call, and its return value is compared afterwards.
class QtDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The translation has to be in place before the first box is made, or the buttons would not
    // carry the Japanese texts that the rows expect.
    void initTestCase() { QVERIFY(installQtJapaneseTranslation(*qApp)); }

    void messageBoxOfEachStyle_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("answer");
        const QStringList ok{QStringLiteral("OK")};
        // This is the order buttonTexts() gives: い sorts before は.
        const QStringList yesNo{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")};
        QTest::newRow("0") << 0 << int(QMessageBox::NoIcon) << ok << int(MsgAnswer::Ok);
        QTest::newRow("16") << 16 << int(QMessageBox::Critical) << ok << int(MsgAnswer::Ok);
        QTest::newRow("36") << 36 << int(QMessageBox::Question) << yesNo << int(MsgAnswer::Yes);
        QTest::newRow("48") << 48 << int(QMessageBox::Warning) << ok << int(MsgAnswer::Ok);
        QTest::newRow("52") << 52 << int(QMessageBox::Warning) << yesNo << int(MsgAnswer::Yes);
        // The only row that answers No, so both answers of a question are pressed somewhere in the
        // table.
        QTest::newRow("68") << 68 << int(QMessageBox::Information) << yesNo << int(MsgAnswer::No);
    }

    void messageBoxOfEachStyle() {
        QFETCH(int, style);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        QFETCH(int, answer);
        // A path may look like markup; it is shown as it is.
        const QString text = QStringLiteral("一行目\n\n<b>/tmp/a&amp;b.twl</b>");
        whenOpen<QMessageBox>([&](QMessageBox& box) {
            QCOMPARE(box.windowTitle(), QStringLiteral("Tellwk"));
            QCOMPARE(box.text(), text);
            QCOMPARE(box.textFormat(), Qt::PlainText);
            QCOMPARE(int(box.icon()), icon);
            QCOMPARE(buttonTexts(box), buttons);
            // The expected answer also picks the button to press: row 68 clicks No, and message()
            // must then return MsgAnswer::No.
            const auto pressed = answer == int(MsgAnswer::Yes)  ? QMessageBox::Yes
                                 : answer == int(MsgAnswer::No) ? QMessageBox::No
                                                                : QMessageBox::Ok;
            box.button(pressed)->click();
        });
        QtDialogs dialogs;
        QCOMPARE(int(dialogs.message(text, static_cast<MsgStyle>(style))), answer);
    }

    // A question put away with Escape or the close control chose neither answer; the other
    // boxes answer OK however they are closed.
    void messageBoxPutAway_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("escape");  // else the window's close control
        QTest::addColumn<int>("answer");
        const int dismissed = int(MsgAnswer::Dismissed);
        const int ok = int(MsgAnswer::Ok);
        QTest::newRow("36, Escape") << 36 << true << dismissed;
        QTest::newRow("36, close control") << 36 << false << dismissed;
        QTest::newRow("52, Escape") << 52 << true << dismissed;
        QTest::newRow("52, close control") << 52 << false << dismissed;
        QTest::newRow("68, Escape") << 68 << true << dismissed;
        QTest::newRow("68, close control") << 68 << false << dismissed;
        QTest::newRow("0, Escape") << 0 << true << ok;
        QTest::newRow("16, close control") << 16 << false << ok;
        QTest::newRow("48, Escape") << 48 << true << ok;
    }

    void messageBoxPutAway() {
        QFETCH(int, style);
        QFETCH(bool, escape);
        QFETCH(int, answer);
        bool closed = false;
        whenOpen<QMessageBox>([&](QMessageBox& box) {
            if (escape) {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else {
                box.close();
            }
            // This is read before whenOpen closes what is left open. Otherwise a box that ignored
            // Escape would be closed there, and the answer alone might not show it.
            closed = !box.isVisible();
        });
        QtDialogs dialogs;
        QCOMPARE(int(dialogs.message(QStringLiteral("質問"), static_cast<MsgStyle>(style))),
                 answer);
        QVERIFY(closed);
    }

    void openDialogAsAsked() {
        FileDialogRequest request;
        request.title = QStringLiteral("再生リスト");
        request.filterDescription = QStringLiteral("TW再生リストファイル(.twl)");
        request.filterPattern = QStringLiteral("*.twl");
        request.defaultSuffix = QStringLiteral("twl");
        whenOpen<QFileDialog>([](QFileDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("再生リスト"));
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptOpen);
            QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFile);
            // The filter is the description, a blank and the pattern in parentheses.
            // HideNameFilterDetails, checked below, keeps that last part out of the user's sight.
            QCOMPARE(dialog.nameFilters(),
                     QStringList{QStringLiteral("TW再生リストファイル(.twl) (*.twl)")});
            QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
            QCOMPARE(dialog.defaultSuffix(), QStringLiteral("twl"));
            dialog.reject();
        });
        QtDialogs dialogs;
        // A rejected dialog gives an empty optional, not an empty name.
        QVERIFY(!dialogs.openFileName(request).has_value());
    }

    void saveDialogConfirmsOverwriteAndOffersTheLastName() {
        FileDialogRequest request;
        request.title = QStringLiteral("再生リスト");
        request.filterDescription = QStringLiteral("TW再生リストファイル(.twl)");
        request.filterPattern = QStringLiteral("*.twl");
        request.defaultSuffix = QStringLiteral("twl");
        // The file need not exist: a save dialog can offer a name that is still to be written.
        request.initialName = QDir::temp().filePath(QStringLiteral("前回.twl"));
        whenOpen<QFileDialog>([&](QFileDialog& dialog) {
            QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
            QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
            // value(0) yields an empty string when nothing is selected, so the comparison fails
            // instead of reading past the end of the list.
            QCOMPARE(dialog.selectedFiles().value(0), request.initialName);
            dialog.reject();
        });
        QtDialogs dialogs;
        QVERIFY(!dialogs.saveFileName(request).has_value());
    }
};

// QTEST_MAIN is needed rather than the guiless form, since the dialogs are widgets.
QTEST_MAIN(QtDialogsTest)
#include "test_qt_dialogs.moc"
