#include "playback/playback_run.h"
#include "playback/progress_texts.h"
#include "support/windowless_run.h"

#include "core/number_text.h"

#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

using namespace tw;
using namespace tw::test;

namespace {

// These paths need not exist on disk: addEntries gives the fakes a length in milliseconds for
// each, and the device log repeats the path.
const QString kA = QStringLiteral("/sounds/a.wav");
const QString kB = QStringLiteral("/sounds/b.wav");
const QString kC = QStringLiteral("/sounds/c.wav");

// Splits a shown text at its line breaks, so that a failure names the differing line and an extra
// line changes the list's size. A blank line stays in the list as an empty string, which the box
// texts rely on.
QStringList lines(const QString& text) {
    return text.split(QLatin1Char('\n'));
}

}  // namespace

class PlaybackRunTest : public QObject {
    Q_OBJECT

private slots:
    // Figures are cut, not rounded. 3.296875 s would round to 3.30 but shows as 3.29, and 3.296875
    // / 12.3 = 26.80 per cent shows as 26.8.
    void workedFigures() {
        FakeClock clock;
        double openTime = 0;
        // The play pass is made to have begun in the past, so no time has to go by. 3.296875 is 3
        // + 19/64, which binary holds exactly, so the fraction itself adds no rounding error.
        const double start = clock.monotonicSeconds() - 3.296875;
        const PlayProgress progress(clock, start, openTime, 12.3);
        QCOMPARE(lines(progress::mainRefresh(0, 1, QStringLiteral("12.3"), progress)),
                 (QStringList{u"再生中..."_s, u"今の番号：1/1"_s, u"時間：3.29/12.3秒"_s,
                              u"26.8％完了"_s}));
        // The title window puts the same two figures on one line, parted by three spaces, without
        // the heading and the entry number.
        QCOMPARE(progress::titleRefresh(QStringLiteral("12.3"), progress),
                 QStringLiteral("時間：3.29/12.3秒   26.8％完了"));
    }

    // Time spent opening files is taken off the time since the start: 2.5 - 0.5 = 2.0 s played,
    // and 2.0 of 10 s is 20 per cent. Without that the progress would run ahead of the sound.
    void openTimeIsNotPlayTime() {
        FakeClock clock;
        double openTime = 0.5;
        const PlayProgress progress(clock, clock.monotonicSeconds() - 2.5, openTime, 10);
        QCOMPARE(progress.elapsed(), 2.0f);
        QCOMPARE(progress.percent(), 20.0);
    }

    void scheduledRunOfThreeEntries_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("main shown") << false;
        QTest::newRow("main minimised") << true;
    }

    // The full course of a scheduled run, followed through the device log, the snapshot taken at
    // each pump and the final state. Main minimised or shown makes a difference to its caption
    // alone.
    void scheduledRunOfThreeEntries() {
        QFETCH(bool, minimised);
        WindowlessRun f;
        f.addEntries({{kA, 1000}, {kB, 500}, {kC, 250}});
        f.message.setTitle(QStringLiteral("誕生日"));
        f.message.setSender(QStringLiteral("太郎"));
        f.message.setRecipient(QStringLiteral("花子"));
        // The two flags are set as opposites, as a window that is minimised is not on the screen.
        // The caption expected below depends on them.
        f.display.minimised = minimised;
        f.display.onScreen = !minimised;
        f.schedule.arm();

        f.playback.scheduled();

        // A minimised Main has just its caption to show progress in, so the caption carries the
        // text there; otherwise it keeps its own.
        const QString running =
            minimised ? QStringLiteral("再生準備中...  ") : RecordingDisplay::kOwnCaption;
        // Preparation opens all three files before the first Play, because the total length has to
        // be known before progress can be shown against it.
        QStringList expectedLog = openCommands(kA) + openCommands(kB) + openCommands(kC);
        for (const QString& path : {kA, kB, kC}) expectedLog += openCommands(path) << u"Play"_s;
        QCOMPARE(f.fakes.sound.log, expectedLog);

        // Makes sure that index 3, the first refresh after the three preparation pumps, exists
        // before it is read.
        QVERIFY(f.atPumps.size() > 3);
        // Preparation counts finished entries: 1/3 and 2/3 are cut to 33.3 and 66.6, so the second
        // is not 66.7, and the third reads 100 without decimals.
        const QStringList percents{u"33.3％完了"_s, u"66.6％完了"_s, u"100％完了"_s};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(f.atPumps[i].info, QStringLiteral("再生準備中...  \n") + percents[i]);
            QCOMPARE(f.atPumps[i].sta, QStringLiteral("準備中...  ") + percents[i]);
            QCOMPARE(f.atPumps[i].caption, running);
            // Playing stays false during preparation. interactionGuard goes by that flag, so a
            // guarded action at these pumps does not stop the run.
            QVERIFY(!f.atPumps[i].playing);
            QVERIFY(f.atPumps[i].titleVisible);
        }
        // The first refresh comes just over 0.1 s into the first entry; the total is 1.75 s.
        const Shown& first = f.atPumps[3];
        // 0.1 / 1.75 would read 5.71. The 5.74 shows that the percentage comes from the uncut
        // elapsed time, which lies between 0.10045 and 0.10063 s here, and not from the 0.10 in
        // the text.
        QCOMPARE(lines(first.info), (QStringList{u"再生中..."_s, u"今の番号：1/3"_s,
                                                 u"時間：0.10/1.75秒"_s, u"5.74％完了"_s}));
        QCOMPARE(first.sta, QStringLiteral("時間：0.10/1.75秒   5.74％完了"));
        QCOMPARE(first.caption,
                 minimised ? QStringLiteral("再生中...  ") : RecordingDisplay::kOwnCaption);
        QVERIFY(first.playing);
        // Every entry gets refreshes of its own.
        for (const char* number : {"今の番号：1/3", "今の番号：2/3", "今の番号：3/3"}) {
            // The order of the refreshes is left open here; the device log above has already fixed
            // the order of the entries.
            QVERIFY(std::any_of(f.atPumps.begin(), f.atPumps.end(), [&](const Shown& s) {
                return s.info.contains(QString::fromUtf8(number));
            }));
        }

        // The end state: completion texts in both windows, Main's own caption back, and the title
        // window hidden though it was visible at the preparation pumps.
        QCOMPARE(f.display.status, QStringLiteral("再生を完了しました。"));
        QCOMPARE(f.display.titleProgress, QStringLiteral("完了"));
        QCOMPARE(f.display.caption, RecordingDisplay::kOwnCaption);
        QVERIFY(!f.display.titleVisible);
        QCOMPARE(f.display.titleText, QStringLiteral("誕生日"));
        // The sender comes first in this line and the recipient second, the reverse of the order
        // in which a title window might be addressed.
        QCOMPARE(f.display.namesLine, QStringLiteral("太郎 から 花子 へ"));
        // A finished run leaves all three flags down; a StopReq left standing would reach into the
        // next run.
        QVERIFY(!f.schedule.Armed() && !f.state.Playing && !f.state.StopReq);
        // The last file stays open; nothing closes it.
        QCOMPARE(f.fakes.sound.openFile(), kC);
        // Each entry plays for its length and the loop rests in between.
        QVERIFY(qAbs(f.fakes.clock.totalSlept() - 1.75) < 0.01);
        // A run that played everything ends without a box.
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
    }

    // With no entries there is no device command and nothing to divide by, yet the run still goes
    // through its ending: completion text, schedule disarmed, title window hidden.
    void emptyListCompletesAtOnce() {
        WindowlessRun f;
        f.schedule.arm();
        f.playback.scheduled();
        QVERIFY(f.fakes.sound.log.isEmpty());
        QCOMPARE(f.display.status, QStringLiteral("再生を完了しました。"));
        QVERIFY(!f.schedule.Armed());
        QVERIFY(!f.display.titleVisible);
    }

    // A guarded action during the play pass ends the run at that pump. Two entries take pumps 1
    // and 2 for preparation, so pump 5 is the third refresh, about 0.3 s into the first entry.
    void guardedActionDuringPlayStopsTheRun() {
        WindowlessRun f;
        f.addEntries({{kA, 2000}, {kB, 2000}});
        f.schedule.arm();
        int stopPump = 0;
        // Setting onPump replaces the handler that collects the snapshots, so this one has to
        // append them itself for the count below to mean anything.
        f.fakes.pump.onPump = [&](int n) {
            f.atPumps.append(f.snapshot());
            if (n == 5) {
                stopPump = n;
                interactionGuard(f.state);  // the user opens the File menu
            }
        };
        f.playback.scheduled();

        // Shows that the run got as far as pump 5; otherwise the checks after it could pass on a
        // run that ended earlier.
        QCOMPARE(stopPump, 5);
        QCOMPARE(f.atPumps.size(), 5);  // no pump after the request
        QCOMPARE(f.fakes.dialogs.messages.size(), 1);
        QCOMPARE(f.fakes.dialogs.messages[0].style, MsgStyle::Stop);
        QCOMPARE(lines(f.fakes.dialogs.messages[0].text),
                 (QStringList{u"メッセージ再生中はずれが生じるため、いじらないでください。"_s,
                              u""_s, u"継続できません。再生を終了します..."_s}));
        // The stop clears its own request and disarms the schedule, so that neither carries over
        // to a later run.
        QVERIFY(!f.state.StopReq && !f.schedule.Armed() && !f.state.Playing);
        QCOMPARE(f.display.titleProgress, QStringLiteral("中断"));
        QCOMPARE(f.display.status, QStringLiteral("再生を中断しました。"));
        QCOMPARE(f.display.caption, RecordingDisplay::kOwnCaption);
        QVERIFY(!f.display.titleVisible);
        // The sounding file plays on: nothing is sent to the device after its Play.
        QCOMPARE(f.fakes.sound.log.last(), QStringLiteral("Play"));
        // kA is still open and sounding, and kB was not opened for play: the stop ends the run's
        // waiting, not the sound.
        QCOMPARE(f.fakes.sound.openFile(), kA);
        QVERIFY(f.fakes.sound.isPlaying());
    }

    // The stop box is shown while Playing is still true. The order matters because a box lets the
    // user act, and code that asks for Playing in that time must still find a run in progress.
    void stateSeenByTheStopMessage() {
        WindowlessRun f;
        f.addEntries({{kA, 2000}});
        f.fakes.pump.onPump = [&](int n) {
            // Pump 1 is the preparation of the single entry, so pump 3 falls in the play pass,
            // where the guard has an effect.
            if (n == 3) interactionGuard(f.state);
        };
        // Starts as false, so the test fails as well when no box is shown.
        bool playingWhileShown = false;
        f.fakes.dialogs.whileMessageShown = [&](const QString&) {
            playingWhileShown = f.state.Playing;
        };
        f.playback.scheduled();
        // The flags are cleared only once the box has been closed.
        QVERIFY(playingWhileShown);
        QVERIFY(!f.state.Playing);
    }

    // Pump 1 of two entries is a preparation pump and Playing is false there, so the guard leaves
    // no request and the run completes without a box.
    void guardedActionWhilePreparingDoesNotStop() {
        WindowlessRun f;
        f.addEntries({{kA, 300}, {kB, 300}});
        f.fakes.pump.onPump = [&](int n) {
            if (n == 1) interactionGuard(f.state);
        };
        f.playback.scheduled();
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
        QVERIFY(!f.state.StopReq);
        QCOMPARE(f.display.status, QStringLiteral("再生を完了しました。"));
    }

    // A request made at the last pump point of a run, whose wait then ends, belongs to that
    // run: the next run, even a separately started one, plays in full.
    void requestAtTheLastPumpDoesNotStopTheNextRun() {
        WindowlessRun f;
        f.addEntries({{kA, 250}});
        f.playback.scheduled();  // a dry run tells how many pumps a run of this list makes
        // The pump count goes on across runs of one fixture. This first run gives the number for
        // one run, and the second therefore ends at twice that number.
        const int pumpsPerRun = f.fakes.pump.count;
        QVERIFY(pumpsPerRun > 1);

        const int lastPump = 2 * pumpsPerRun;
        f.fakes.pump.onPump = [&](int n) {
            if (n == lastPump) {
                interactionGuard(f.state);
                // Moves the clock past the end of the 250 ms entry, so the wait ends by itself
                // right after the request and the run has no further turn in which to notice it.
                f.fakes.clock.advance(0.1);  // the menu was open past the file's end
            }
        };
        f.playback.scheduled();
        // The request came too late to cut anything short, so the run counts as completed and
        // shows no stop box.
        QCOMPARE(f.display.status, QStringLiteral("再生を完了しました。"));
        QVERIFY(f.fakes.dialogs.messages.isEmpty());

        // The third run must see no request but one left over from the second.
        f.fakes.pump.onPump = nullptr;
        const int pumpsBefore = f.fakes.pump.count;
        f.playback.test();
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
        // As many pumps as the first run made means that the playback was not cut short.
        QCOMPARE(f.fakes.pump.count - pumpsBefore, pumpsPerRun);
        QCOMPARE(f.display.status, QStringLiteral("再生待機中です。"));
        QVERIFY(!f.state.StopReq);
    }

    // The refresh, and with it the pump, comes 0.1 s after the previous one of the pass,
    // whichever entry is sounding: entries shorter than that do not hold the window up.
    void refreshEveryTenthWhateverTheLengths_data() {
        // Entries shorter than the refresh interval are the point here. A timer restarted at each
        // entry would not reach 0.1 s within a 30 ms entry, and the first row would go 3 s without
        // a pump.
        QTest::addColumn<QList<int>>("lengths");
        QTest::newRow("a hundred of 30 ms") << QList<int>(100, 30);
        // Has an entry of length 0 and neighbours such as 45, 95 and 5 ms, so refresh times fall
        // across entry borders.
        QTest::newRow("mixed") << QList<int>{30, 170, 30, 1000, 0, 45, 95, 5, 260};
    }

    void refreshEveryTenthWhateverTheLengths() {
        QFETCH(QList<int>, lengths);
        WindowlessRun f;
        int total = 0;
        for (int i = 0; i < lengths.size(); ++i) {
            f.addEntries({{QStringLiteral("/sounds/%1.wav").arg(i), lengths[i]}});
            total += lengths[i];
        }
        QList<double> pumpedAt;
        f.fakes.pump.onPump = [&](int n) {
            // The first lengths.size() pumps belong to preparation and follow the entries, not the
            // clock.
            if (n > lengths.size()) pumpedAt << f.fakes.clock.monotonicSeconds();
        };
        const double start = f.fakes.clock.monotonicSeconds();
        f.playback.scheduled();
        // Start and end are added as if they were pumps, so the waits before the first refresh and
        // after the last are measured too.
        pumpedAt.prepend(start);
        pumpedAt << f.fakes.clock.monotonicSeconds();
        // The mixed row lasts 1635 ms, so at least 16 times are expected; the row of a hundred
        // lasts 3000 ms and needs 30.
        QVERIFY(pumpedAt.size() >= total / 100);
        for (qsizetype i = 1; i < pumpedAt.size(); ++i) {
            const double gap = pumpedAt[i] - pumpedAt[i - 1];
            // 0.1 s plus 2 ms, which leaves room for the rest during which the interval runs out.
            QVERIFY2(gap < 0.102,
                     qPrintable(QStringLiteral("%1 s before pump %2").arg(gap).arg(i)));
        }
    }

    // The process stood still for 10 s in the middle of an entry (stopped, or starved): the
    // sound it feeds stood still too, so the entry is waited out in full, and the progress
    // neither jumps by the stall nor passes 100 per cent.
    void stallInsideAnEntry() {
        WindowlessRun f;
        f.addEntries({{kA, 20000}, {kB, 1000}});
        const double start = f.fakes.clock.monotonicSeconds();
        bool stalled = false;
        // Sleeping is the moment to stall, as the run is then waiting inside an entry. The flag
        // lets it happen once, at the first sleep more than 5 s after the start.
        f.fakes.clock.onSleep = [&] {
            if (!stalled && f.fakes.clock.monotonicSeconds() - start > 5) {
                stalled = true;
                f.fakes.clock.advance(10);
            }
        };
        std::optional<double> secondEntryAt;
        QStringList shownPercents;
        f.fakes.pump.onPump = [&](int) {
            const QStringList shown = lines(f.display.status);
            // A preparation status has two lines and a refresh has four, so this leaves out
            // whatever has no percentage in its fourth line.
            if (shown.size() < 4) return;
            shownPercents << shown[3];
            // Keeps the first sighting of entry 2, which is when the wait for entry 1 was over.
            if (!secondEntryAt && shown[1] == QStringLiteral("今の番号：2/2"))
                secondEntryAt = f.fakes.clock.monotonicSeconds() - start;
        };
        f.playback.scheduled();
        QVERIFY(stalled);
        QVERIFY(secondEntryAt);
        // 20 s of sound plus 10 s of standstill. A wait that went by the clock alone would move on
        // at about 20 s.
        QVERIFY2(*secondEntryAt >= 30, qPrintable(QString::number(*secondEntryAt)));
        for (const QString& percent : shownPercents) {
            QVERIFY2(leadingValue(percent) <= 100, qPrintable(percent));
        }
        // The total is 21 s, so the last refresh, less than about 0.1 s before the end, lies above
        // 20.79 s and reads 99. Had the stall been counted, 31 / 21 would have been held at 100
        // and failed here.
        QCOMPARE(shownPercents.last().left(2), QStringLiteral("99"));
    }

    // A handler that holds the window while the run rests (a box waiting for the user's
    // answer, say) is no stall: the sound plays on meanwhile, so the entry's wait still ends
    // on its length and the next entry is not held back by the time the box was up.
    void handlerHoldingTheWindowIsNoStall() {
        WindowlessRun f;
        f.addEntries({{kA, 2000}, {kB, 1000}});
        const double start = f.fakes.clock.monotonicSeconds();
        bool held = false;
        f.fakes.pump.onRest = [&] {
            if (!held && f.fakes.clock.monotonicSeconds() - start > 0.5) {
                held = true;
                f.fakes.clock.advance(3);
            }
        };
        std::optional<double> secondEntryAt;
        f.fakes.pump.onPump = [&](int) {
            const QStringList shown = lines(f.display.status);
            if (!secondEntryAt && shown.size() >= 2 && shown[1] == QStringLiteral("今の番号：2/2"))
                secondEntryAt = f.fakes.clock.monotonicSeconds() - start;
        };
        f.playback.scheduled();
        QVERIFY(held);
        QVERIFY(secondEntryAt);
        QVERIFY2(*secondEntryAt < 4.0, qPrintable(QString::number(*secondEntryAt)));
    }

    // A total text cut to four characters reads less than the total: the percentage stops at
    // 100 instead of passing it.
    void percentageNeverPassesAHundred() {
        FakeClock clock;
        double silent = 0;
        // 5000 s played against a total of 1234 would give 405 per cent.
        const PlayProgress progress(clock, clock.monotonicSeconds() - 5000, silent, 1234);
        QCOMPARE(progress.percent(), 100.0);
        QCOMPARE(lines(progress::mainRefresh(0, 1, QStringLiteral("1234"), progress)).at(3),
                 QStringLiteral("100％完了"));
    }

    // A run that could not play what it was given says so, with a status text of its own and
    // a stop box naming what failed; a test playback names it in the same box.
    void runThatCouldNotPlay_data() {
        QTest::addColumn<bool>("scheduled");
        QTest::addColumn<QStringList>("unplayable");
        QTest::addColumn<bool>("outputGone");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("boxLines");
        // The file box has a heading, a blank line and then the paths in list order; kB plays and
        // is therefore not named.
        const QStringList files{u"次のファイルを再生できませんでした。"_s, QString(), kA, kC};
        const QStringList output{u"音声の出力先（サウンドサーバー）に接続できませんでした。"_s,
                                 u"メッセージは聞こえていない可能性があります。"_s};
        const QString missing = QStringLiteral("再生できないファイルがありました。");
        const QString noOutput = QStringLiteral("音声を出力できませんでした。");
        const QString waiting = QStringLiteral("再生待機中です。");
        QTest::newRow("files, scheduled")
            << true << QStringList{kA, kC} << false << missing << files;
        QTest::newRow("files, test") << false << QStringList{kA, kC} << false << waiting << files;
        QTest::newRow("no output, scheduled")
            << true << QStringList{} << true << noOutput << output;
        // With both causes the status tells of the missing output, and the one box has the output
        // lines first, a blank line, then the files.
        QTest::newRow("both, scheduled") << true << QStringList{kA, kC} << true << noOutput
                                         << output + QStringList{QString()} + files;
        QTest::newRow("no output, test") << false << QStringList{} << true << waiting << output;
    }

    // Whatever went wrong, one stop box is shown after the run, and after the title window has
    // been hidden. A test playback returns to the waiting text in the status and leaves the
    // failure to the box.
    void runThatCouldNotPlay() {
        QFETCH(bool, scheduled);
        QFETCH(QStringList, unplayable);
        QFETCH(bool, outputGone);
        QFETCH(QString, status);
        QFETCH(QStringList, boxLines);
        WindowlessRun f;
        f.addEntries({{kA, 300}, {kB, 300}, {kC, 300}});
        for (const QString& file : unplayable) f.fakes.sound.unplayable << file;
        f.fakes.sound.outputGone = outputGone;
        if (scheduled) f.schedule.arm();
        // Starts as true, so a box that is not shown at all fails the check below.
        bool titleShownWithBox = true;
        f.fakes.dialogs.whileMessageShown = [&](const QString&) {
            titleShownWithBox = f.display.titleVisible;
        };
        if (scheduled) {
            f.playback.scheduled();
        } else {
            f.playback.test();
        }
        QCOMPARE(f.display.status, status);
        QCOMPARE(f.fakes.dialogs.messages.size(), 1);
        QCOMPARE(f.fakes.dialogs.messages[0].style, MsgStyle::Stop);
        QCOMPARE(lines(f.fakes.dialogs.messages[0].text), boxLines);
        QVERIFY(!titleShownWithBox);
        QVERIFY(!f.schedule.Armed() && !f.state.Playing);
    }

    // The box names ten files at most, and counts the rest.
    void manyFilesThatCouldNotPlay() {
        WindowlessRun f;
        for (int i = 0; i < 12; ++i) {
            const QString path = QStringLiteral("/gone/%1.wav").arg(i);
            f.addEntries({{path, 100}});
            f.fakes.sound.unplayable << path;
        }
        f.playback.scheduled();
        // value(0) gives an empty message when there is none, so a missing box fails the size
        // check instead of reading past the list.
        const QStringList shown = lines(f.fakes.dialogs.messages.value(0).text);
        QCOMPARE(shown.size(), 2 + 10 + 1);
        QCOMPARE(shown[2], QStringLiteral("/gone/0.wav"));
        QCOMPARE(shown.last(), QStringLiteral("ほか 2 個"));
    }

    // A sound server lost while an entry sounds is noticed once the entry has had its time.
    void outputLostDuringAnEntry() {
        WindowlessRun f;
        f.addEntries({{kA, 1000}});
        f.fakes.pump.onPump = [&](int n) {
            // Pump 1 is preparation, so pump 4 is the third refresh: the output goes after Play
            // was sent, about 0.3 s into a 1 s entry.
            if (n == 4) f.fakes.sound.outputGone = true;
        };
        f.playback.scheduled();
        QCOMPARE(f.display.status, QStringLiteral("音声を出力できませんでした。"));
        QCOMPARE(f.fakes.dialogs.messages.size(), 1);
    }

    void runEndsOnceTheSoundIsHeardOut_data() {
        QTest::addColumn<double>("heardOutAfter");  // seconds past the last entry's time
        QTest::addColumn<bool>("serverGivesUp");    // the output then reports it lost
        QTest::addColumn<QString>("status");
        const QString completed = QStringLiteral("再生を完了しました。");
        const QString noOutput = QStringLiteral("音声を出力できませんでした。");
        QTest::newRow("the server's buffers play out") << 0.3 << false << completed;
        QTest::newRow("a server that stands still") << 2.2 << true << noOutput;
    }

    // The clock says when an entry has had its time; the message has been delivered only once
    // the server has played out what it was given, and a server that stood still meanwhile
    // means it was not heard.
    void runEndsOnceTheSoundIsHeardOut() {
        QFETCH(double, heardOutAfter);
        QFETCH(bool, serverGivesUp);
        QFETCH(QString, status);
        WindowlessRun f;
        f.addEntries({{kA, 500}, {kB, 1000}});
        FakeClock& clock = f.fakes.clock;
        // The entries' times end 1.5 s into the run: the fake clock moves only while it waits.
        const double heardOut = clock.monotonicSeconds() + 1.5 + heardOutAfter;
        f.fakes.sound.stillSounding = [&] {
            if (clock.monotonicSeconds() < heardOut) return true;
            f.fakes.sound.outputGone = serverGivesUp;
            return false;
        };
        std::optional<double> endedAt;
        f.fakes.dialogs.whileMessageShown = [&](const QString&) {
            endedAt = clock.monotonicSeconds();
        };
        f.playback.scheduled();
        if (!endedAt) endedAt = clock.monotonicSeconds();
        QCOMPARE(f.display.status, status);
        QCOMPARE(f.fakes.dialogs.messages.size(), serverGivesUp ? 1 : 0);
        // Not before, and without waiting out one more refresh either.
        QVERIFY2(*endedAt >= heardOut && *endedAt < heardOut + 0.05,
                 qPrintable(QString::number(*endedAt - heardOut)));
    }

    // A test playback reports in Main's status alone. Even with Main minimised the caption stays
    // as it was, the title window is not shown, and the armed schedule stays armed.
    void testPlaybackShowsOnlyInMain() {
        WindowlessRun f;
        f.addEntries({{kA, 400}, {kB, 400}, {kC, 400}});
        f.display.minimised = true;
        f.display.onScreen = false;
        f.schedule.arm();
        f.playback.test();

        for (int i = 0; i < 3; ++i) {
            const QStringList percents{u"33.3％完了"_s, u"66.6％完了"_s, u"100％完了"_s};
            // The preparation text differs from that of a scheduled run; the percentages are the
            // same.
            QCOMPARE(f.atPumps[i].info, QStringLiteral("時間取得中...  \n") + percents[i]);
        }
        QCOMPARE(lines(f.atPumps[3].info).constFirst(), QStringLiteral("再生中..."));
        for (const Shown& s : f.atPumps) QCOMPARE(s.caption, RecordingDisplay::kOwnCaption);
        QCOMPARE(f.display.titlesShown, 0);
        QCOMPARE(f.display.status, QStringLiteral("再生待機中です。"));
        QVERIFY(f.schedule.Armed());
        QVERIFY(!f.state.Playing);
        QCOMPARE(f.fakes.sound.openFile(), kC);
    }

    // Stopping a test playback brings the same kind of box as stopping a scheduled run, but the
    // status goes back to waiting and the schedule stays armed.
    void testPlaybackStopKeepsTheSchedule() {
        WindowlessRun f;
        f.addEntries({{kA, 2000}});
        f.schedule.arm();
        f.fakes.pump.onPump = [&](int n) {
            if (n == 4) interactionGuard(f.state);
        };
        f.playback.test();
        QCOMPARE(f.fakes.dialogs.messages.size(), 1);
        QCOMPARE(f.display.status, QStringLiteral("再生待機中です。"));
        QCOMPARE(f.display.caption, RecordingDisplay::kOwnCaption);
        QVERIFY(f.schedule.Armed());
        QVERIFY(!f.state.StopReq && !f.state.Playing);
    }

    // The counterpart of the empty scheduled run: no device command, and the waiting text in place
    // of the completion text.
    void emptyTestPlayback() {
        WindowlessRun f;
        f.playback.test();
        QVERIFY(f.fakes.sound.log.isEmpty());
        QCOMPARE(f.display.status, QStringLiteral("再生待機中です。"));
    }

    // A schedule that comes due takes over from a test playback. Pump 5 lies in the first entry's
    // play, so the log must break off after one Play and then hold a full run with its own
    // preparation.
    void scheduleDueDuringTestPlaybackStartsAfterIt() {
        WindowlessRun f;
        f.addEntries({{kA, 1000}, {kB, 1000}});
        f.schedule.arm();
        f.fakes.pump.onPump = [&](int n) {
            if (n == 5) f.playback.scheduled();  // as the tick does when the schedule comes due
        };
        f.playback.test();

        // The test playback ended at that pump without a message, and the scheduled run
        // then played the whole list from the beginning.
        QVERIFY(f.fakes.dialogs.messages.isEmpty());
        const QStringList& log = f.fakes.sound.log;
        // The test playback's share of the log: both files opened for preparation, then kA opened
        // and played. kB is not opened a second time.
        const QStringList testPart = openCommands(kA) + openCommands(kB) + openCommands(kA)
                                     << u"Play"_s;
        QCOMPARE(log.mid(0, testPart.size()), testPart);
        QStringList scheduledPart = openCommands(kA) + openCommands(kB);
        scheduledPart += openCommands(kA) << u"Play"_s;
        scheduledPart += openCommands(kB) << u"Play"_s;
        QCOMPARE(log.mid(testPart.size()), scheduledPart);
        QCOMPARE(f.display.status, QStringLiteral("再生を完了しました。"));
        QVERIFY(!f.schedule.Armed() && !f.state.Playing);
    }

    void testPlaybackIsNotStartedInsideAnotherPlayback_data() {
        QTest::addColumn<bool>("scheduled");
        QTest::newRow("during a scheduled run") << true;
        QTest::newRow("during a test playback") << false;
    }

    // A test playback asked for during a playback is dropped, not queued: the log, the final
    // status and the flag are those of the outer run alone. Pump 4 is the second refresh, as two
    // pumps went to preparation.
    void testPlaybackIsNotStartedInsideAnotherPlayback() {
        QFETCH(bool, scheduled);
        WindowlessRun f;
        f.addEntries({{kA, 1000}, {kB, 1000}});
        f.fakes.pump.onPump = [&](int n) {
            if (n == 4) f.playback.test();  // F5 pressed at a pump point
        };
        if (scheduled) {
            f.playback.scheduled();
        } else {
            f.playback.test();
        }
        // One preparation and one play pass, each entry opened once in each.
        QStringList expected = openCommands(kA) + openCommands(kB);
        expected += openCommands(kA) << u"Play"_s;
        expected += openCommands(kB) << u"Play"_s;
        QCOMPARE(f.fakes.sound.log, expected);
        QCOMPARE(f.display.status, scheduled ? QStringLiteral("再生を完了しました。")
                                             : QStringLiteral("再生待機中です。"));
        QVERIFY(!f.state.Playing);
    }

    // Preparation finds a length of 0, so the total is 0, and the figure must be 0 per cent
    // instead of a division by zero.
    void zeroTotalShowsAFiniteFigure() {
        WindowlessRun f;
        f.addEntries({{kA, 0}});
        f.fakes.pump.onPump = [&](int n) {
            f.atPumps.append(f.snapshot());
            // Pump 1 comes after the length was read for the total, so the new 500 ms counts for
            // the play pass alone and gives it a refresh to look at.
            if (n == 1) f.fakes.sound.lengths[kA] = 500;  // the file reports a length only now
        };
        f.playback.scheduled();
        QVERIFY(f.atPumps.size() > 1);
        const Shown& refresh = f.atPumps[1];
        QCOMPARE(lines(refresh.info).at(2), QStringLiteral("時間：0.10/0秒"));
        QCOMPARE(lines(refresh.info).at(3), QStringLiteral("0％完了"));
        QCOMPARE(refresh.sta, QStringLiteral("時間：0.10/0秒   0％完了"));
    }

    // The time of day falls from 23:59:59 to 00:00:00 half a second into the run. A wait measured
    // by it would go wrong there; the run has to last 1.5 + 1.0 = 2.5 s all the same.
    void runAcrossMidnightEnds() {
        WindowlessRun f;
        f.fakes.clock.setTimeOfDay(QTime(23, 59, 59, 500));
        f.addEntries({{kA, 1500}, {kB, 1000}});
        f.playback.scheduled();
        QCOMPARE(f.display.status, QStringLiteral("再生を完了しました。"));
        QVERIFY(qAbs(f.fakes.clock.totalSlept() - 2.5) < 0.01);
        QCOMPARE(f.fakes.clock.timeOfDay().hour(), 0);
        // The elapsed time kept growing through midnight.
        QVERIFY(std::any_of(f.atPumps.begin(), f.atPumps.end(), [](const Shown& s) {
            return s.info.contains(QStringLiteral("時間：2.4"));
        }));
    }

    // Bounds the number of sleeps from above and of pumps from below: 10 s at 0.1 s apart is about
    // 100 of each. Sleeping in much smaller steps would break the first bound, sleeping longer the
    // second.
    void waitingLoopRestsInsteadOfSpinning() {
        WindowlessRun f;
        f.addEntries({{kA, 10000}});
        int turns = 0;
        f.fakes.clock.onSleep = [&] { ++turns; };
        f.playback.scheduled();
        // One rest per refresh (every 0.1 s) and a few to land on the file's end.
        QVERIFY2(turns <= 105, qPrintable(QString::number(turns)));
        QVERIFY(f.fakes.pump.count >= 95);
    }
};

QTEST_GUILESS_MAIN(PlaybackRunTest)
#include "test_playback_run.moc"
