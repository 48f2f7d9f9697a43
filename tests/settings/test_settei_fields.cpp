/*
 * Exercises the settings window's input fields: the number fields with their step buttons and
 * wrap, the title and two names with their length limits, and the button that fills in the current
 * time. Text arrives by click, setText, keystrokes, paste or a play list file, and the tests
 * compare the resulting text and count side effects such as textChanged signals and beeps. The
 * limits are checked both in the window and in the program's message before a window exists,
 * because a play list can be opened first.
 */
#include "settei_fixture.h"

#include "core/plist_format.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

using namespace tw;
using namespace tw::test;

namespace {

// Object names for findChild, which gives null for a name that does not match. fieldTexts returns
// the texts in this order, so expected lists and kFields.indexOf rely on it.
const QStringList kFields{u"ZSH"_s, u"ZSM"_s, u"ZSS"_s, u"KSH"_s, u"KSM"_s, u"KSS"_s};

QStringList fieldTexts(Settei& s) {
    QStringList texts;
    for (const QString& name : kFields) texts << s.findChild<NumericField*>(name)->text();
    return texts;
}

// 50 different characters, so that a cut shows which ones were kept.
QString numbered(int count) {
    // Each character is a single QChar, so left() and mid() count characters here, and a longer
    // text begins with the shorter ones: numbered(60).left(50) equals numbered(50).
    QString text;
    for (int i = 0; i < count; ++i) text += QChar(u'ぁ' + i);
    return text;
}

}  // namespace

// Each test run builds a program of its own, so texts, beeps and flags start afresh. The clipboard
// is shared by the whole process, and a paste row therefore fills it itself before pasting.
class SetteiFieldsTest : public QObject {
    Q_OBJECT

private slots:
    void stepAndWrap_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("start");  // empty: the field as the window starts
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("changes");  // a wrap is a second, nested change
        struct Field {
            const char* name;
            const char* up;
            const char* down;
            int top;
        };
        for (const Field& d :
             {Field{"ZSH", "Command4", "Command5", 24}, Field{"ZSM", "Command6", "Command7", 60},
              Field{"ZSS", "Command8", "Command9", 60}, Field{"KSH", "Command10", "Command11", 24},
              Field{"KSM", "Command12", "Command13", 60},
              Field{"KSS", "Command14", "Command15", 60}}) {
            const QString last = QString::number(d.top - 1);
            const QString belowLast = QString::number(d.top - 2);
            auto row = [&](const char* what, const char* button, const QString& start,
                           const QString& after, int changes) {
                QTest::addRow("%s %s", d.name, what)
                    << d.name << button << start << after << changes;
            };
            row("up from 0", d.up, u"0"_s, u"1"_s, 1);
            row("up to the last", d.up, belowLast, last, 1);
            // The step first writes the number out of range and the wrap then corrects it: 23, 24,
            // 0 for the hours, and 0, -1, 23 going down. That makes two textChanged signals where
            // a plain step gives one.
            row("up past the last wraps to 0", d.up, last, u"0"_s, 2);
            row("down", d.down, u"5"_s, u"4"_s, 1);
            row("down from 0 wraps to the last", d.down, u"0"_s, last, 2);
        }
        QTest::newRow("KSH at start, up") << "KSH"
                                          << "Command10"
                                          << ""
                                          << "1" << 1;
        QTest::newRow("KSH at start, down") << "KSH"
                                            << "Command11"
                                            << ""
                                            << "23" << 2;
    }

    void stepAndWrap() {
        QFETCH(QString, field);
        QFETCH(QString, button);
        QFETCH(QString, start);
        QFETCH(QString, after);
        QFETCH(int, changes);
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        auto* target = f.s.findChild<NumericField*>(field);
        // An empty start stands for the untouched text, which ends in CR LF. It is checked rather
        // than set, since setText would replace it.
        if (!start.isEmpty()) {
            target->setText(start);
        } else {
            QCOMPARE(target->text(), QStringLiteral("0\r\n"));
        }
        // Taken after the start text is in place, with the target alone replaced, so a carry into
        // a neighbouring field would show as a difference.
        QStringList expected = fieldTexts(f.s);
        expected[kFields.indexOf(field)] = after;
        QSignalSpy spy(target, &NumericField::textChanged);
        // Playing is on so that the check of StopReq at the end means something: a step during
        // playback must not set it.
        f.state.Playing = true;
        f.click(f.s.findChild<QPushButton*>(button));
        // No carry: every other field keeps its text.
        QCOMPARE(fieldTexts(f.s), expected);
        QCOMPARE(spy.size(), changes);
        QVERIFY(!f.state.StopReq);
    }

    void wrapRunsOnTextsSetByTheProgram_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("after");
        QTest::newRow("ZSH 24") << "ZSH"
                                << "24"
                                << "0";
        QTest::newRow("KSH -1") << "KSH"
                                << "-1"
                                << "23";
        QTest::newRow("ZSS 60") << "ZSS"
                                << "60"
                                << "0";
        QTest::newRow("KSM -1") << "KSM"
                                << "-1"
                                << "59";
        QTest::newRow("ZSM 59 stays") << "ZSM"
                                      << "59"
                                      << "59";
        QTest::newRow("KSH 24 with CR LF") << "KSH"
                                           << "24\r\n"
                                           << "0";
        // Not a clamp: the wrap answers to the two numbers a step can reach, -1 and the top, so 61
        // is kept even though it is no hour.
        QTest::newRow("ZSH 61 is left alone") << "ZSH"
                                              << "61"
                                              << "61";
    }

    void wrapRunsOnTextsSetByTheProgram() {
        QFETCH(QString, field);
        QFETCH(QString, set);
        QFETCH(QString, after);
        SetteiFixture f;
        // The window is not opened here: the wrap hangs on the text change, not on a button or on
        // the window being shown.
        auto* target = f.s.findChild<NumericField*>(field);
        target->setText(set);
        QCOMPARE(target->text(), after);
    }

    void stepsAreCountedFromTheFieldAsItStands() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        // 59 clicks reach 59, the 60th wraps to 0 and the 61st gives 1. Sixty minutes do not add
        // an hour, so ZSH stays 0.
        f.clickTimes(f.s.ui.Command6, 61);  // 0 → 59 → 0 → 1
        QCOMPARE(f.s.ui.ZSM->text(), QStringLiteral("1"));
        QCOMPARE(f.s.ui.ZSH->text(), QStringLiteral("0"));
        // The first click wraps to 23, the 24th is back at 0 and the 25th wraps again.
        f.clickTimes(f.s.ui.Command11, 25);  // 0 → 23 … 0 → 23
        QCOMPARE(f.s.ui.KSH->text(), QStringLiteral("23"));
    }

    // Each row starts from a text set by the program (which may itself be cut), then types,
    // pastes or sets one more text.
    void lengthLimits_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("how");  // "type@N", "paste@N" or "set"
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");
        const QString fifty = numbered(50);
        const QString emoji = QStringLiteral("😀");
        // One short of the title's 50, so that an emoji lands exactly on the limit. It takes two
        // QChars, which makes that full title 51 QChars long.
        const QString pairs = QString(49, QChar(u'字'));
        QTest::newRow("50 stay") << "MsgTitle" << QString() << "set" << fifty << fifty << 0;
        // The new text goes in first and the end is cut after: 10 + 1 + 39 = 50.
        QTest::newRow("typing in the middle pushes the last out")
            << "MsgTitle" << fifty << "type@10" << u"X"_s
            << (fifty.left(10) + u"X"_s + fifty.mid(10, 39)) << 1;
        QTest::newRow("typing at the end is dropped") << "MsgTitle" << fifty << "type@50"
                                                      << "X" << fifty << 1;
        QTest::newRow("typing at the start")
            << "MsgTitle" << fifty << "type@0" << u"X"_s << (u"X"_s + fifty.left(49)) << 1;
        QTest::newRow("pasting 100 into an empty title")
            << "MsgTitle" << QString() << "paste@0" << numbered(100) << numbered(50) << 1;
        // 10 + 60 characters are cut to 50: 5 old ones, then 45 of the pasted, while the last 5
        // old ones fall away. The paste is one change and beeps once.
        QTest::newRow("pasting in the middle")
            << "MsgTitle" << numbered(10) << "paste@5" << QString(60, QLatin1Char('p'))
            << (numbered(5) + QString(45, QLatin1Char('p'))) << 1;
        QTest::newRow("a loaded title of 60")
            << "MsgTitle" << QString() << "set" << numbered(60) << fifty << 1;
        QTest::newRow("13 stay") << "NFor" << QString() << "set" << numbered(13) << numbered(13)
                                 << 0;
        QTest::newRow("a 14th typed") << "NFor" << numbered(13) << "type@13"
                                      << "X" << numbered(13) << 1;
        // Two keystrokes, two cuts. The first Z pushes the last character out; the second ends up
        // as the 14th and is dropped, so a single Z remains.
        QTest::newRow("typed into the middle of a name")
            << "NFrom" << numbered(13) << "type@3" << u"ZZ"_s
            << (numbered(3) + u"Z"_s + numbered(13).mid(3, 9)) << 2;
        QTest::newRow("a loaded name of 14")
            << "NFrom" << QString() << "set" << numbered(14) << numbered(13) << 1;
        // Characters outside the Basic Multilingual Plane count as one and are never halved.
        QTest::newRow("an emoji as the 50th")
            << "MsgTitle" << pairs << "type@49" << emoji << (pairs + emoji) << 0;
        QTest::newRow("a cut keeps whole emoji")
            << "MsgTitle" << pairs << "paste@49" << (emoji + emoji) << (pairs + emoji) << 1;
        QTest::newRow("13 emoji names")
            << "NFor" << QString() << "set" << emoji.repeated(14) << emoji.repeated(13) << 1;
        // The first kanji fills the name to 13 without a beep; the second makes 14, and one 名 is
        // cut.
        QTest::newRow("rare kanji")
            << "NFrom" << QString(12, QChar(u'名')) << "type@0" << QStringLiteral("𠮷𠮷")
            << (QStringLiteral("𠮷𠮷") + QString(11, QChar(u'名'))) << 1;
    }

    void lengthLimits() {
        QFETCH(QString, field);
        QFETCH(QString, start);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, after);
        QFETCH(int, beeps);
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        auto* edit = f.s.findChild<QLineEdit*>(field);
        edit->setText(start);
        // The start text may have beeped on its way in, so the count begins here.
        f.fakes.dialogs.beeps = 0;
        f.state.Playing = true;
        if (how == QLatin1String("set")) {
            edit->setText(input);
        } else {
            edit->setFocus();
            edit->setCursorPosition(how.section(QLatin1Char('@'), 1).toInt());
            if (how.startsWith(QLatin1String("paste"))) {
                QGuiApplication::clipboard()->setText(input);
                QTest::keySequence(edit, QKeySequence::Paste);
            } else {
                SetteiFixture::typeText(edit, input);
            }
        }
        QCOMPARE(edit->text(), after);
        QCOMPARE(f.fakes.dialogs.beeps, beeps);
        QVERIFY(!f.state.StopReq);
    }

    // A play list opened before the settings window was ever made (from the File menu, the
    // command line or a program handing its file over) is held within the limits too, with
    // one beep for each text cut, and the window shows what was kept when it comes.
    void limitsHoldBeforeTheWindowExists_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("recipient");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("beeps");
        QTest::newRow("a title of 60") << numbered(60) << QString() << QString() << 1;
        QTest::newRow("names of 14 and 40") << QString() << numbered(14) << numbered(40) << 2;
        QTest::newRow("all three too long") << numbered(51) << numbered(20) << numbered(14) << 3;
        QTest::newRow("all at their limits") << numbered(50) << numbered(13) << numbered(13) << 0;
    }

    void limitsHoldBeforeTheWindowExists() {
        QFETCH(QString, title);
        QFETCH(QString, recipient);
        QFETCH(QString, sender);
        QFETCH(int, beeps);
        // The fixture would bring a settings window with it, so the program is built bare.
        FakePlatform fakes;
        Program program{fakes.platform};
        PListRec record;
        record.Files[0] = QStringLiteral("C:\\a.wav");
        record.TitleText = title;
        record.ForName = recipient;
        record.FromName = sender;
        QByteArray bytes;
        // encodePList returns something that tests true on failure, hence the negation.
        QVERIFY(!encodePList(record, bytes));
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("long.twl")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();

        program.playlistCommands().open(file.fileName());
        // Checked first, because with a window present the cuts below could be the work of its
        // fields.
        QVERIFY(!program.hasSettei());
        QCOMPARE(program.message().title(), title.left(50));
        QCOMPARE(program.message().recipient(), recipient.left(13));
        QCOMPARE(program.message().sender(), sender.left(13));
        QCOMPARE(fakes.dialogs.beeps, beeps);

        Settei& s = program.settei();
        QCOMPARE(s.ui.MsgTitle->text(), title.left(50));
        QCOMPARE(s.ui.NFor->text(), recipient.left(13));
        QCOMPARE(s.ui.NFrom->text(), sender.left(13));
        // Unchanged: the window receives texts that already fit and has nothing to cut again.
        QCOMPARE(fakes.dialogs.beeps, beeps);
    }

    void currentTimeSetsTheClockFields() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        // Leaves the countdown at 2, 59 and 3, so the zeros after the click are the button's
        // doing.
        f.clickTimes(f.s.ui.Command10, 2);
        f.clickTimes(f.s.ui.Command13, 1);
        f.clickTimes(f.s.ui.Command14, 3);
        // The 640 milliseconds must be dropped, not rounded up to 8.
        f.fakes.clock.setTimeOfDay(QTime(9, 5, 7, 640));
        const int readsBefore = f.fakes.clock.timeOfDayReads();
        f.click(f.s.ui.Command1);
        QCOMPARE(fieldTexts(f.s), (QStringList{u"9"_s, u"5"_s, u"7"_s, u"0"_s, u"0"_s, u"0"_s}));
        QCOMPARE(f.fakes.clock.timeOfDayReads() - readsBefore, 3);
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
        QVERIFY(!f.schedule.Armed());
    }
};

QTEST_MAIN(SetteiFieldsTest)
#include "test_settei_fields.moc"
