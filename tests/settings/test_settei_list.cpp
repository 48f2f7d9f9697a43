/*
 * Works the sound list of the settings window by clicks and checks the entries, the selection and
 * what reached the fake dialogs, launcher and sound player. The fakes are given their answers
 * before the click that uses them, and afterwards they hold a record of what was shown, tried or
 * played. List tests describe entries by single letters, which path() and paths() turn into full
 * file names on both the input and the expected side. An index of -1 stands for no selection
 * throughout.
 */
#include "settei_fixture.h"

using namespace Qt::StringLiterals;

using namespace tw;
using namespace tw::test;

namespace {

// Compared in full, line breaks included, so a change of wording in the window has to be repeated
// here. This message is expected with the Exclamation style, the next one with Ok.
const QString kNothingSelected = QStringLiteral(
    "エラーが発生しました。\n\n原因推測：\nリストを選択しないで、削除をしようとしました。");
const QString kNoRecorder = QStringLiteral(
    "エラーが発生しました。\n原因推測：あなたのパソコンでは、Windowsディレクトリが、Cドライブに"
    "入っていません。手動で、サウンドレコーダーを起動してください。");
// Expected as the first attempt in each row of soundRecorder, whatever is found on PATH.
const QString kWindowsRecorder = QStringLiteral("C:\\Windows\\SndRec32.exe");

// path("A") gives /home/user/録音/A.wav. The folder name is not ASCII, so the list and the player
// are tested with such paths as well.
QString path(const QString& name) {
    return QStringLiteral("/home/user/録音/") + name + u".wav"_s;
}

QStringList paths(const QStringList& names) {
    QStringList result;
    for (const QString& name : names) result << path(name);
    return result;
}

}  // namespace

class SetteiListTest : public QObject {
    Q_OBJECT

private slots:
    // Steps are "add X" (the dialog returns X), "delete" and "clear"; the list holds
    // paths named by the letters.
    void editTheList_data() {
        QTest::addColumn<QStringList>("before");
        // The index of the selected entry before the first step; selectedAfter is the index once
        // the last step is done.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<bool>("message");
        const QStringList abc{u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("add, nothing selected: at the end")
            << abc << -1 << QStringList{u"add D"_s} << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}
            << -1 << false;
        QTest::newRow("add into an empty list")
            << QStringList{} << -1 << QStringList{u"add A"_s} << QStringList{u"A"_s} << -1 << false;
        // D takes index 1 and pushes B to 2. The selection stays on B, so its index grows by one.
        QTest::newRow("add before the selected entry")
            << abc << 1 << QStringList{u"add D"_s} << QStringList{u"A"_s, u"D"_s, u"B"_s, u"C"_s}
            << 2 << false;
        // D goes in at 1 and moves B to 2, then E goes in at 2 and moves B to 3. Because the
        // selection follows B, the files end up in the order they were added.
        QTest::newRow("two adds line up before the selected entry")
            << abc << 1 << QStringList{u"add D"_s, u"add E"_s}
            << QStringList{u"A"_s, u"D"_s, u"E"_s, u"B"_s, u"C"_s} << 3 << false;
        // Index 0 is a real selection and must not be treated like -1, which would put D at the
        // end.
        QTest::newRow("add before the first entry")
            << abc << 0 << QStringList{u"add D"_s} << QStringList{u"D"_s, u"A"_s, u"B"_s, u"C"_s}
            << 1 << false;
        // Duplicates are kept: the second A becomes an entry of its own.
        QTest::newRow("the same file twice") << QStringList{u"A"_s} << -1 << QStringList{u"add A"_s}
                                             << QStringList{u"A"_s, u"A"_s} << -1 << false;
        // The index stays at 1, where C has moved up into the place of B.
        QTest::newRow("delete in the middle: the next one is selected")
            << abc << 1 << QStringList{u"delete"_s} << QStringList{u"A"_s, u"C"_s} << 1 << false;
        QTest::newRow("delete the first")
            << abc << 0 << QStringList{u"delete"_s} << QStringList{u"B"_s, u"C"_s} << 0 << false;
        // Index 2 no longer exists in a list of two, so the selection falls back to 1.
        QTest::newRow("delete the last: the new last is selected")
            << abc << 2 << QStringList{u"delete"_s} << QStringList{u"A"_s, u"B"_s} << 1 << false;
        // With no entry left there is nothing to select, and the index becomes -1 without a
        // message.
        QTest::newRow("delete the only entry")
            << QStringList{u"A"_s} << 0 << QStringList{u"delete"_s} << QStringList{} << -1 << false;
        // The selection stays at index 0 while A and then B are removed, so the second delete
        // needs no new click.
        QTest::newRow("delete twice walks down the list")
            << abc << 0 << QStringList{u"delete"_s, u"delete"_s} << QStringList{u"C"_s} << 0
            << false;
        // The list stays as it was and the user gets a message. The empty list in the next row is
        // answered with the same one.
        QTest::newRow("delete with nothing selected")
            << abc << -1 << QStringList{u"delete"_s} << abc << -1 << true;
        QTest::newRow("delete on an empty list")
            << QStringList{} << -1 << QStringList{u"delete"_s} << QStringList{} << -1 << true;
        // Clearing drops the selection and leaves the entries alone. On an empty list it does
        // nothing and shows no message.
        QTest::newRow("clear the selection")
            << abc << 1 << QStringList{u"clear"_s} << abc << -1 << false;
        QTest::newRow("clear on an empty list")
            << QStringList{} << -1 << QStringList{u"clear"_s} << QStringList{} << -1 << false;
        // Without the clear, D would go in before B, as in the row that adds before the selected
        // entry.
        QTest::newRow("clear, then add goes to the end")
            << abc << 1 << QStringList{u"clear"_s, u"add D"_s}
            << QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s} << -1 << false;
    }

    void editTheList() {
        QFETCH(QStringList, before);
        QFETCH(int, selected);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, after);
        QFETCH(int, selectedAfter);
        QFETCH(bool, message);
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.setEntries(paths(before), selected);
        // Confirms the starting point, so that a failure further down is due to the steps and not
        // to the setup.
        QCOMPARE(f.s.selectedIndex(), selected);
        for (const QString& step : steps) {
            if (step.startsWith(QLatin1String("add "))) {
                // The answer must be queued before the click, because a dialog without one counts
                // as cancelled. mid(4) removes "add " and leaves the letter.
                f.fakes.dialogs.fileAnswers.push_back(path(step.mid(4)));
                f.click(f.s.ui.Tuika);
            } else if (step == QLatin1String("delete")) {
                f.click(f.s.ui.Sakuzyo);
            } else {
                // Whatever is neither an add nor a delete runs as clear, so a new kind of step
                // needs a branch of its own before this one.
                f.click(f.s.ui.Command16);
            }
        }
        QCOMPARE(f.entries(), paths(after));
        QCOMPARE(f.s.selectedIndex(), selectedAfter);
        // The selected index names one entry at most, so a second highlighted entry would show up
        // only here.
        QVERIFY(f.s.ui.SList->selectedItems().size() <= 1);
        if (message) {
            QCOMPARE(f.fakes.dialogs.messages.size(), 1);
            QCOMPARE(f.fakes.dialogs.messages[0].text, kNothingSelected);
            QCOMPARE(f.fakes.dialogs.messages[0].style, MsgStyle::Exclamation);
        } else {
            QVERIFY(f.fakes.dialogs.messages.isEmpty());
        }
    }

    void userSelectionByClickIsWhereAddsGo() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.setEntries(paths({u"A"_s, u"B"_s, u"C"_s}), -1);
        // The click goes to the viewport, the part of the list that receives mouse events. It
        // selects C at index 2, so D is inserted there and C moves to 3.
        QTest::mouseClick(f.s.ui.SList->viewport(), Qt::LeftButton, {}, f.entryCentre(2));
        f.fakes.dialogs.fileAnswers.push_back(path(u"D"_s));
        f.click(f.s.ui.Tuika);
        QCOMPARE(f.entries(), paths({u"A"_s, u"B"_s, u"D"_s, u"C"_s}));
        QCOMPARE(f.s.selectedIndex(), 3);
    }

    void cancellingTheAddDialogChangesNothing() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.setEntries(paths({u"A"_s, u"B"_s}), 1);
        f.click(f.s.ui.Tuika);  // no scripted answer: cancelled
        QCOMPARE(f.entries(), paths({u"A"_s, u"B"_s}));
        QCOMPARE(f.s.selectedIndex(), 1);
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
        // Shows that the dialog did open, so the unchanged list is the result of cancelling and
        // not of a click that did nothing.
        QCOMPARE(f.fakes.dialogs.fileDialogs.size(), 1);
        const ShownFileDialog& shown = f.fakes.dialogs.fileDialogs[0];
        QVERIFY(!shown.save);
        QCOMPARE(shown.request.title, QStringLiteral("ファイルを開く"));
        QCOMPARE(shown.request.filterDescription, QStringLiteral("サウンドファイル(.wav)"));
        QCOMPARE(shown.request.filterPattern, QStringLiteral("*.wav"));
        QVERIFY(shown.request.defaultSuffix.isEmpty());
        QVERIFY(shown.request.initialName.isEmpty());
    }

    void soundRecorder_data() {
        QTest::addColumn<QStringList>("onPath");     // names found on PATH, under /usr/bin
        QTest::addColumn<QStringList>("startable");  // full paths that start
        // Each program tried, in order, including those that failed to start.
        QTest::addColumn<QStringList>("attempts");
        QTest::addColumn<bool>("message");
        const QString gnome = QStringLiteral("/usr/bin/gnome-sound-recorder");
        const QString audacity = QStringLiteral("/usr/bin/audacity");
        // Once the first attempt succeeds the search ends, so the recorder found on PATH is not
        // tried.
        QTest::newRow("the Windows recorder")
            << QStringList{u"gnome-sound-recorder"_s} << QStringList{kWindowsRecorder}
            << QStringList{kWindowsRecorder} << false;
        // Both desktop programs could start, but the search stops at the first success and leaves
        // audacity alone.
        QTest::newRow("the desktop's recorder")
            << QStringList{u"gnome-sound-recorder"_s, u"audacity"_s} << QStringList{gnome, audacity}
            << QStringList{kWindowsRecorder, gnome} << false;
        // A name that is not found on PATH leaves no attempt behind, so gnome-sound-recorder is
        // missing from the expected list.
        QTest::newRow("a later recorder on the list")
            << QStringList{u"audacity"_s} << QStringList{audacity}
            << QStringList{kWindowsRecorder, audacity} << false;
        // Being on PATH is not enough: the first program is tried, fails to start, and the search
        // goes on to audacity.
        QTest::newRow("one that fails to start is passed over")
            << QStringList{u"gnome-sound-recorder"_s, u"audacity"_s} << QStringList{audacity}
            << QStringList{kWindowsRecorder, gnome, audacity} << false;
        // The message appears after a single attempt, since no other name was found on PATH.
        QTest::newRow("none at all")
            << QStringList{} << QStringList{} << QStringList{kWindowsRecorder} << true;
    }

    void soundRecorder() {
        QFETCH(QStringList, onPath);
        QFETCH(QStringList, startable);
        QFETCH(QStringList, attempts);
        QFETCH(bool, message);
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        for (const QString& name : onPath) {
            // Maps the bare name to its full path, the form in which attempts and startable
            // programs are listed.
            f.fakes.launcher.onPath.insert(name, QStringLiteral("/usr/bin/") + name);
        }
        for (const QString& program : startable) f.fakes.launcher.startable.insert(program);
        f.click(f.s.ui.Command2);
        QCOMPARE(f.fakes.launcher.attempts, attempts);
        QCOMPARE(f.fakes.launcher.started.size(), message ? 0 : 1);
        if (message) {
            QCOMPARE(f.fakes.dialogs.messages.size(), 1);
            QCOMPARE(f.fakes.dialogs.messages[0].text, kNoRecorder);
            QCOMPARE(f.fakes.dialogs.messages[0].style, MsgStyle::Ok);
            // A failed start leaves the settings window open behind the message.
            QVERIFY(f.s.isVisible());
        } else {
            QVERIFY(f.fakes.dialogs.messages.isEmpty());
        }
    }

    void previewByDoubleClick_data() {
        QTest::addColumn<bool>("onEntry");
        QTest::addColumn<QStringList>("log");
        // The order is part of the check: the player is closed before it gets a new file name, and
        // opened before it plays.
        QTest::newRow("on an entry")
            << true << QStringList{u"Close"_s, u"FileName="_s + path(u"B"_s), u"Open"_s, u"Play"_s};
        // With no selection the same four steps run with an empty file name, and no message is
        // shown.
        QTest::newRow("nothing selected")
            << false << QStringList{u"Close"_s, u"FileName="_s, u"Open"_s, u"Play"_s};
    }

    void previewByDoubleClick() {
        QFETCH(bool, onEntry);
        QFETCH(QStringList, log);
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.setEntries(paths({u"A"_s, u"B"_s}), -1);
        // Belongs to B, the entry that the first row double-clicks.
        f.fakes.sound.lengths.insert(path(u"B"_s), 1500);
        // Below the last entry the press selects nothing.
        const QPoint where =
            onEntry ? f.entryCentre(1) : QPoint(10, f.s.ui.SList->viewport()->height() - 5);
        // The list starts with no selection. The first press of the double click selects the entry
        // under it, so the preview already finds B selected.
        QTest::mouseDClick(f.s.ui.SList->viewport(), Qt::LeftButton, {}, where);
        QCOMPARE(f.s.selectedIndex(), onEntry ? 1 : -1);
        QCOMPARE(f.fakes.sound.log, log);
        QCOMPARE(f.fakes.sound.openFile(), onEntry ? path(u"B"_s) : QString());
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
        // A second preview ends the first one before it starts.
        f.fakes.sound.log.clear();
        QTest::mouseDClick(f.s.ui.SList->viewport(), Qt::LeftButton, {}, where);
        // The same four steps are expected again, with Close in front, although the first preview
        // was not ended by hand.
        QCOMPARE(f.fakes.sound.log, log);
    }
};

QTEST_MAIN(SetteiListTest)
#include "test_settei_list.moc"
