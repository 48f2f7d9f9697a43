/*
 * Fills in the settings window through its buttons, clicks Command3 and checks what that leaves in
 * the Schedule, in the main window's labels and in which window is showing. The platform is faked:
 * tests move the clock by hand, queue the answer to the question box and hook code into the moment
 * it is open, so countdown deadlines are plain sums on bootSeconds(). Other tests go the opposite
 * way and change the Schedule itself, to see the window follow.
 */
#include "settei_fixture.h"

#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <optional>

using namespace tw;
using namespace tw::test;

namespace {

const QString kConfirmed = QStringLiteral(
    "設定が完了しました。\n\nWindowsを終了すると、このプログラムも終了します。\nご注意ください。"
    "\n\n最小化して、再生を待機しますか？");

}  // namespace

class SetteiConfirmTest : public QObject {
    Q_OBJECT

private slots:
    void confirm_data() {
        QTest::addColumn<bool>("countdown");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QList<int>>("fields");  // ZSH … KSS, reached with ▲; empty: untouched
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("playTime");
        // The first three numbers are the clock time and the last three the countdown. They
        // differ, so a line built from the wrong half shows up: 7:30:00 against 1:00:30.
        const QList<int> set{7, 30, 0, 1, 0, 30};
        const QString clock = QStringLiteral("メッセージ再生時刻");
        const QString left = QStringLiteral("再生まであと");
        QTest::newRow("clock, yes") << false << true << set << clock << "7 時30 分0 秒";
        QTest::newRow("clock, no") << false << false << set << clock << "7 時30 分0 秒";
        QTest::newRow("countdown, yes") << true << true << set << left << "1 時間0 分30 秒";
        QTest::newRow("countdown, no") << true << false << set << left << "1 時間0 分30 秒";
        // Without a single ▲ click the fields must read as zeros, which puts the deadline at the
        // click itself.
        QTest::newRow("countdown at start")
            << true << false << QList<int>{} << left << "0 時間0 分0 秒";
    }

    void confirm() {
        QFETCH(bool, countdown);
        QFETCH(bool, yes);
        QFETCH(QList<int>, fields);
        QFETCH(QString, heading);
        QFETCH(QString, playTime);
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        const QList<QPushButton*> ups{f.s.ui.Command4,  f.s.ui.Command6,  f.s.ui.Command8,
                                      f.s.ui.Command10, f.s.ui.Command12, f.s.ui.Command14};
        for (qsizetype i = 0; i < fields.size(); ++i) f.clickTimes(ups[i], fields[i]);
        if (countdown) f.click(f.s.ui.StK);
        const QString info = f.main.ui.Info->text();
        f.fakes.clock.setTimeOfDay(QTime(10, 20, 30, 250));
        f.fakes.clock.advance(0);  // the monotonic clock as it stands
        f.fakes.dialogs.answers = {yes ? MsgAnswer::Yes : MsgAnswer::No};
        // Starts as the opposite of what is expected, so the test also fails if the question never
        // appears.
        bool armedWhileAsking = true;
        QString playTimeWhileAsking;
        // Must be in place before the click, because the box is answered within it and this is the
        // one look at the schedule and the label while it is open.
        f.fakes.dialogs.whileMessageShown = [&](const QString&) {
            armedWhileAsking = f.schedule.Armed();
            playTimeWhileAsking = f.main.ui.PlayT->text();
        };

        f.click(f.s.ui.Command3);

        const QList<int> values = fields.isEmpty() ? QList<int>{0, 0, 0, 0, 0, 0} : fields;
        QCOMPARE((QList<int>{f.schedule.ZH(), f.schedule.ZM(), f.schedule.ZS(), f.schedule.KH(),
                             f.schedule.KM(), f.schedule.KS()}),
                 values);
        QCOMPARE(f.main.ui.Label1->text(), heading);
        QCOMPARE(f.main.ui.PlayT->text(), playTime);
        QCOMPARE(f.main.ui.Info->text(), info);
        if (countdown) {
            // Due the countdown's length after the click.
            QVERIFY(f.schedule.KDeadline().has_value());
            // The clock is not advanced after the click, so bootSeconds() still gives the moment
            // of the click. With 1, 0 and 30 the sum is 3600 + 0 + 30 = 3630 seconds.
            QCOMPARE(*f.schedule.KDeadline(),
                     f.fakes.clock.bootSeconds() + values[3] * 3600 + values[4] * 60 + values[5]);
        } else {
            QVERIFY(!f.schedule.KDeadline().has_value());
        }
        QCOMPARE(f.fakes.dialogs.messages.size(), 1);
        QCOMPARE(f.fakes.dialogs.messages[0].text, kConfirmed);
        QCOMPARE(f.fakes.dialogs.messages[0].style, MsgStyle::YesNoInformation);
        // The labels are written before the question; Armed only after the answer.
        QCOMPARE(playTimeWhileAsking, playTime);
        QVERIFY(!armedWhileAsking);
        // Both answers arm the schedule. What the answer decides is the windows: Yes hides this
        // one and shows Main minimized, No leaves this one open and Main hidden.
        QVERIFY(f.schedule.Armed());
        QCOMPARE(f.s.isVisible(), !yes);
        QCOMPARE(f.main.isVisible(), yes);
        QCOMPARE(f.main.isMinimized(), yes);
        // The fields are read, not reset.
        QCOMPARE(f.s.ui.StK->isChecked(), countdown);
        QVERIFY(!f.state.StopReq);
    }

    void confirmingAgainReplacesTheScheduleAndRestartsTheCountdown() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.click(f.s.ui.StK);
        f.clickTimes(f.s.ui.Command12, 5);
        f.click(f.s.ui.Command3);
        const double firstDeadline = *f.schedule.KDeadline();
        f.fakes.clock.advance(180);
        // Called by hand after moving the fake clock. Of 300 seconds 120 are left, and the tick
        // writes that into the schedule, so KM falls from 5 to 2 while the window's own field
        // stays at 5.
        f.program.tick().Timer1_Timer();  // the tick has counted down meanwhile
        QCOMPARE(f.schedule.KM(), 2);
        f.click(f.s.ui.Command14);
        f.click(f.s.ui.Command3);
        QCOMPARE(f.schedule.KM(), 5);
        QCOMPARE(f.schedule.KS(), 1);
        // The second countdown is 5 * 60 + 1 = 301 seconds and starts 180 later, so its deadline
        // is 180 + 301 - 300 = 181 past the first.
        QCOMPARE(*f.schedule.KDeadline(), firstDeadline + 181);
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("0 時間5 分1 秒"));
        f.click(f.s.ui.StZ);
        f.click(f.s.ui.Command3);
        QCOMPARE(f.main.ui.Label1->text(), QStringLiteral("メッセージ再生時刻"));
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("0 時0 分0 秒"));
        // A clock-time schedule replaces the countdown: choosing the countdown option later
        // finds nothing to count.
        QVERIFY(!f.schedule.KDeadline().has_value());
    }

    // The option buttons write the schedule's option, and show it when it changes elsewhere
    // (a kept schedule given back).
    // A kept message armed again at start shows its times in the time fields, whether the
    // window was made before or only after, so that 確定 arms the same moment again.
    void restoredTimesAreShown_data() {
        QTest::addColumn<bool>("countdown");
        QTest::addColumn<bool>("windowFirst");
        QTest::newRow("clock time, window made after") << false << false;
        QTest::newRow("clock time, window made before") << false << true;
        QTest::newRow("countdown, window made after") << true << false;
        QTest::newRow("countdown, window made before") << true << true;
    }

    void restoredTimesAreShown() {
        QFETCH(bool, countdown);
        QFETCH(bool, windowFirst);
        // Built without the fixture, which already holds a settings window: here the window must
        // be able to come after restore().
        FakePlatform fakes;
        Program program{fakes.platform};
        Schedule& schedule = program.schedule();
        // Called for its effect of making the window; the result is not needed yet.
        if (windowFirst) program.settei();
        Schedule::Fields kept;
        kept.option = countdown ? ScheduleOption::Countdown : ScheduleOption::ClockTime;
        kept.ZH = 7;
        kept.ZM = 30;
        kept.ZS = 15;
        kept.KH = 1;
        kept.KM = 2;
        kept.KS = 3;
        kept.Armed = true;
        // 1 hour, 2 minutes and 3 seconds: 3600 + 120 + 3 = 3723. It agrees with KH, KM and KS
        // above, so confirming the shown fields without moving the clock gives this same deadline.
        const double deadline = fakes.clock.bootSeconds() + 3723;
        if (countdown) kept.KDeadline = deadline;
        schedule.restore(kept);

        Settei& s = program.settei();
        const QList<NumericField*> fields{s.ui.ZSH, s.ui.ZSM, s.ui.ZSS,
                                          s.ui.KSH, s.ui.KSM, s.ui.KSS};
        QStringList texts;
        for (const NumericField* field : fields) texts << field->text();
        QCOMPARE(texts, QStringLiteral("7 30 15 1 2 3").split(u' '));
        fakes.dialogs.answers = {MsgAnswer::No};
        s.Command3_Click();
        QCOMPARE(schedule.ZH(), 7);
        QCOMPARE(schedule.ZM(), 30);
        QCOMPARE(schedule.ZS(), 15);
        QVERIFY(schedule.Armed());
        if (countdown) {
            QVERIFY(schedule.KDeadline());
            QCOMPARE(*schedule.KDeadline(), deadline);
        }
    }

    void optionButtonsFollowTheSchedule() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        QVERIFY(f.s.ui.StZ->isChecked());
        f.click(f.s.ui.StK);
        QCOMPARE(f.schedule.option(), ScheduleOption::Countdown);
        f.schedule.choose(ScheduleOption::ClockTime);
        QVERIFY(f.s.ui.StZ->isChecked() && !f.s.ui.StK->isChecked());
        Schedule::Fields kept = f.schedule.fields();
        kept.option = ScheduleOption::Countdown;
        f.schedule.restore(kept);
        QVERIFY(f.s.ui.StK->isChecked() && !f.s.ui.StZ->isChecked());
    }

    // An armed clock time, then the countdown option: Main's line says what now counts down.
    void countdownChosenWhileArmedShowsOnMain() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.clickTimes(f.s.ui.Command4, 17);
        f.clickTimes(f.s.ui.Command12, 5);
        // No keeps the settings window open, so StK can still be clicked after confirming.
        f.fakes.dialogs.answers = {MsgAnswer::No};
        f.click(f.s.ui.Command3);
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("17 時0 分0 秒"));
        const double chosen = f.fakes.clock.bootSeconds();
        QSignalSpy heard(&f.schedule, &Schedule::optionChosen);
        std::optional<double> deadlineWhenHeard;
        // Reads the deadline while the signal is being sent. A confirmed clock time has none, so
        // if the signal came before the deadline was set, the optional would stay empty and the
        // check below would fail.
        QObject::connect(&f.schedule, &Schedule::optionChosen, &f.schedule,
                         [&] { deadlineWhenHeard = f.schedule.KDeadline(); });
        f.click(f.s.ui.StK);
        // Whoever follows the choice (the kept record) finds the countdown's deadline set.
        QCOMPARE(heard.size(), 1);
        QVERIFY(deadlineWhenHeard);
        QCOMPARE(*deadlineWhenHeard, chosen + 300);
        QCOMPARE(f.main.ui.Label1->text(), QStringLiteral("再生まであと"));
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("0 時間5 分0 秒"));
        // 300 - 1.2 leaves 298.8 seconds, shown as 299: a started second counts in full.
        f.fakes.clock.advance(1.2);
        f.program.tick().Timer1_Timer();
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("0 時間4 分59 秒"));
        // No new confirmation is needed: the confirmed clock time is still in the schedule and
        // comes back to Main's line.
        f.click(f.s.ui.StZ);
        QCOMPARE(f.main.ui.Label1->text(), QStringLiteral("メッセージ再生時刻"));
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("17 時0 分0 秒"));
    }

    // The countdown runs from the click of 確定: the time the question stays open counts.
    void countdownRunsFromTheClick() {
        SetteiFixture f;
        QVERIFY(f.openWithF4());
        f.click(f.s.ui.StK);
        f.clickTimes(f.s.ui.Command14, 30);
        const double clicked = f.fakes.clock.bootSeconds();
        f.fakes.dialogs.whileMessageShown = [&](const QString&) { f.fakes.clock.advance(12.5); };
        f.click(f.s.ui.Command3);
        // Still the full 30, since the label was written before the question and no tick has run
        // since.
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("0 時間0 分30 秒"));
        QCOMPARE(*f.schedule.KDeadline(), clicked + 30);
        f.fakes.clock.advance(0.2);
        f.program.tick().Timer1_Timer();
        // 12.5 + 0.2 seconds have passed, leaving 17.3, which is rounded up to 18. Counted from
        // the answer it would show 30.
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("0 時間0 分18 秒"));
    }
};

QTEST_MAIN(SetteiConfirmTest)
#include "test_settei_confirm.moc"
