// The armed message kept from 確定 until its schedule is spent, and brought back at start.
#include "app/armed_message_keeper.h"
#include "settings/numeric_field.h"
#include "support/fake_armed_record_store.h"
#include "support/run_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

using namespace tw;
using namespace tw::test;

Q_DECLARE_METATYPE(tw::MsgAnswer)

namespace {

// Two entries, so one complete run of the message logs "Play" twice.
const QString kA = QStringLiteral("/home/花子/声/はじめ.wav");
const QString kB = QStringLiteral("/home/花子/声/おわり.wav");
// The clock of the doubles: 20 December 2026, 9:00:00 local time.
const QDate kToday(2026, 12, 20);

// The keeper holds on to the store, so the store is declared before it and outlives it. The
// message, the schedule and the doubles come from the base and exist before either.
struct KeeperFixture : RunFixture {
    FakeArmedRecordStore store;
    ArmedMessageKeeper keeper{message, schedule, store, fakes.platform};

    KeeperFixture() {
        fakes.clock.setTimeOfDay(QTime(9, 0, 0));
        addEntries({{kA, 0}, {kB, 0}});
        message.setTitle(QStringLiteral("お誕生日"));
        message.setRecipient(QStringLiteral("太郎"));
        message.setSender(QStringLiteral("花子"));
    }

    // Counts the sounds started, not the passes through the list: 2 means that both entries have
    // played once, and 0 that nothing has begun.
    int runs() const { return static_cast<int>(fakes.sound.log.count(QStringLiteral("Play"))); }

    // Moves the fake clock in steps of 0.2 s and calls the timer's handler by hand, so half an
    // hour passes without waiting. The small tolerance absorbs the rounding of the summed steps,
    // which could otherwise add one tick too many at the end.
    void tickFor(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 0.2) {
            fakes.clock.advance(0.2);
            program.tick().Timer1_Timer();
        }
    }

    // 確定 with these fields, the question answered No.
    void confirm(bool countdown, const QList<int>& clockFields, const QList<int>& countdownFields) {
        // The radio button is clicked rather than the schedule set directly, so the option takes
        // the user's way through the toggled handler.
        Settei& settei = program.settei();
        (countdown ? settei.ui.StK : settei.ui.StZ)->click();
        const QList<NumericField*> fields{settei.ui.ZSH, settei.ui.ZSM, settei.ui.ZSS,
                                          settei.ui.KSH, settei.ui.KSM, settei.ui.KSS};
        // The order matches the fields above: hours, minutes and seconds of the clock time, then
        // of the countdown. Each list must hold three numbers inside the fields' ranges, since
        // wrapAround() would alter a 24 or a 60.
        const QList<int> values = clockFields + countdownFields;
        for (int i = 0; i < 6; ++i) fields[i]->setText(QString::number(values[i]));
        settei.Command3_Click();
    }
};

// The fields are the same for each record, 9:30:00 and a countdown of 1:00:00, and only the option
// and the due moment vary. A test can therefore give a due moment that differs from the fields and
// see which of the two counts.
ArmedRecord keptRecord(ScheduleOption option, const QDateTime& due) {
    ArmedRecord record;
    record.message.Files[0] = kA;
    record.message.Files[1] = kB;
    record.message.TitleText = QStringLiteral("お誕生日");
    record.message.ForName = QStringLiteral("太郎");
    record.message.FromName = QStringLiteral("花子");
    record.schedule = {option, 9, 30, 0, 1, 0, 0, due.toUTC()};
    return record;
}

}  // namespace

class ArmedMessageKeeperTest : public QObject {
    Q_OBJECT

private slots:
    // 確定 keeps the message with the moment it comes due on the wall clock.
    void confirmationKeepsTheMessage_data() {
        // The fixture's clock stands at 9:00:00, and the due moments follow from it. 18:00:20 is
        // still to come today, while 8:59:00 has passed and so means tomorrow.
        QTest::addColumn<bool>("countdown");
        QTest::addColumn<QList<int>>("clockFields");
        QTest::addColumn<QList<int>>("countdownFields");
        QTest::addColumn<QDateTime>("due");
        QTest::newRow("clock time later today")
            << false << QList<int>{18, 0, 20} << QList<int>{0, 5, 0}
            << QDateTime(kToday, QTime(18, 0, 20));
        QTest::newRow("clock time already past today")
            << false << QList<int>{8, 59, 0} << QList<int>{0, 5, 0}
            << QDateTime(kToday.addDays(1), QTime(8, 59, 0));
        // 9:00:00 plus 1:30:05 is 10:30:05. The clock fields are filled as well, to show that they
        // have no say in a countdown's moment.
        QTest::newRow("countdown") << true << QList<int>{18, 0, 20} << QList<int>{1, 30, 5}
                                   << QDateTime(kToday, QTime(10, 30, 5));
    }
    void confirmationKeepsTheMessage() {
        QFETCH(bool, countdown);
        QFETCH(QList<int>, clockFields);
        QFETCH(QList<int>, countdownFields);
        QFETCH(QDateTime, due);
        KeeperFixture f;
        // Changing the message alone keeps nothing; it takes the confirmation.
        QVERIFY(!f.store.kept);
        f.confirm(countdown, clockFields, countdownFields);
        QVERIFY(f.store.kept);
        const ArmedRecord& kept = *f.store.kept;
        QCOMPARE(plistEntries(kept.message), QStringList({kA, kB}));
        QCOMPARE(kept.message.TitleText, QStringLiteral("お誕生日"));
        QCOMPARE(kept.message.ForName, QStringLiteral("太郎"));
        QCOMPARE(kept.message.FromName, QStringLiteral("花子"));
        QCOMPARE(kept.schedule.option,
                 countdown ? ScheduleOption::Countdown : ScheduleOption::ClockTime);
        // Both groups of fields are kept, whichever option is chosen.
        QCOMPARE(kept.schedule.ZH, qint16(clockFields[0]));
        QCOMPARE(kept.schedule.ZS, qint16(clockFields[2]));
        QCOMPARE(kept.schedule.KH, qint16(countdownFields[0]));
        QCOMPARE(kept.schedule.KS, qint16(countdownFields[2]));
        // QDateTime compares moments, so a due time held in UTC equals the same moment given in
        // local time.
        QCOMPARE(kept.schedule.due, due);
    }

    // The second confirmation differs in title, option and moment, so a record that was only
    // partly replaced would show. Its due moment is 9:00 plus ten minutes.
    void laterConfirmationReplacesIt() {
        KeeperFixture f;
        f.confirm(false, {18, 0, 0}, {0, 0, 0});
        f.message.setTitle(QStringLiteral("送別会"));
        f.confirm(true, {18, 0, 0}, {0, 10, 0});
        QCOMPARE(f.store.kept->message.TitleText, QStringLiteral("送別会"));
        QCOMPARE(f.store.kept->schedule.option, ScheduleOption::Countdown);
        QCOMPARE(f.store.kept->schedule.due, QDateTime(kToday, QTime(9, 10, 0)));
    }

    // Once the schedule's run is over, nothing is left to bring back.
    void spentScheduleIsForgotten() {
        KeeperFixture f;
        // A countdown of 2 s, ticked for 3 s, leaves time for the run to start and for both
        // entries to be played and finished.
        f.confirm(true, {0, 0, 0}, {0, 0, 2});
        QVERIFY(f.store.kept);
        f.tickFor(3);
        QCOMPARE(f.runs(), 2);
        QVERIFY(!f.store.kept);
    }

    // One row lets the store fail, the other gives the message a path with a character that the
    // record cannot hold. The cause is the text that the report must pass on to the user.
    void messageThatCannotBeKeptIsReported_data() {
        QTest::addColumn<bool>("diskFails");
        QTest::addColumn<QString>("cause");
        QTest::newRow("disk") << true << QStringLiteral("ディスクの空き容量が足りません");
        QTest::newRow("path beyond the play-list format")
            << false << QStringLiteral("「😀」（U+1F600）");
    }
    void messageThatCannotBeKeptIsReported() {
        QFETCH(bool, diskFails);
        QFETCH(QString, cause);
        KeeperFixture f;
        // This first confirmation must succeed, so that there is an earlier record for the failing
        // one to remove.
        f.confirm(false, {18, 0, 0}, {0, 0, 0});
        QVERIFY(f.store.kept);
        if (diskFails) {
            f.store.keepFault = ArmedRecordFault{ArmedRecordFault::Kind::FileFailed, cause};
        } else {
            f.message.appendEntry(QStringLiteral("/home/花子/😀.wav"));
        }
        // The first confirmation has already shown its question; without clearing it, the count
        // below would include it.
        f.fakes.dialogs.messages.clear();
        f.confirm(false, {19, 0, 0}, {0, 0, 0});
        // The report, then the question of 確定.
        QCOMPARE(f.fakes.dialogs.messages.size(), 2);
        const ShownMessage& report = f.fakes.dialogs.messages[0];
        QCOMPARE(report.style, MsgStyle::Exclamation);
        QVERIFY2(report.text.startsWith(
                     QStringLiteral("再生を待つメッセージを記録できませんでした。\n") +
                     f.store.path() + u'\n'),
                 qPrintable(report.text));
        QVERIFY2(report.text.contains(cause), qPrintable(report.text));
        // The earlier record would bring back 18:00, which is no longer armed.
        QVERIFY(!f.store.kept);
        // A failure to keep the message does not stop the confirmation: the schedule is armed for
        // as long as the program runs.
        QVERIFY(f.schedule.Armed());
    }

    // Yes at start: the message is back as it was confirmed, and plays at its moment.
    void waitingAgainArmsAsConfirmed() {
        KeeperFixture f;
        // The fixture's own entries are taken out, so the two checked below can only have come
        // from the record.
        f.message.setEntries({});
        f.store.kept = keptRecord(ScheduleOption::ClockTime, QDateTime(kToday, QTime(9, 30, 0)));
        f.fakes.dialogs.answers = {MsgAnswer::Yes};
        // The window exists before the offer is made, so its controls have to follow the message's
        // signals.
        Settei& settei = f.program.settei();
        f.keeper.offerKeptMessage();
        QCOMPARE(f.message.entries(), QStringList({kA, kB}));
        QCOMPARE(f.message.title(), QStringLiteral("お誕生日"));
        QCOMPARE(f.message.recipient(), QStringLiteral("太郎"));
        QCOMPARE(f.message.sender(), QStringLiteral("花子"));
        // The settings window, open already, shows them, as after the open command.
        QCOMPARE(settei.ui.SList->count(), 2);
        QCOMPARE(settei.ui.SList->item(1)->text(), kB);
        QCOMPARE(settei.ui.MsgTitle->text(), QStringLiteral("お誕生日"));
        QCOMPARE(settei.ui.NFor->text(), QStringLiteral("太郎"));
        QCOMPARE(settei.ui.NFrom->text(), QStringLiteral("花子"));
        QVERIFY(f.schedule.Armed());
        QCOMPARE(f.schedule.ZH(), qint16(9));
        QCOMPARE(f.schedule.ZM(), qint16(30));
        QCOMPARE(f.main.ui.Label1->text(), QStringLiteral("メッセージ再生時刻"));
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("9 時30 分0 秒"));
        QVERIFY(f.fakes.awake.sleepHeld);
        // The record stays while the schedule is armed, so that the message can be offered again
        // if the program ends before the moment comes.
        QVERIFY(f.store.kept);
        // From 9:00:00 this leads to 9:29:59, one second early. The next 1.2 s pass 9:30:00, and
        // both entries play.
        f.tickFor(29 * 60 + 59);
        QCOMPARE(f.runs(), 0);
        f.tickFor(1.2);
        QCOMPARE(f.runs(), 2);
    }

    // A countdown comes back with the same deadline: the time left is what remains of it.
    void countdownKeepsItsDeadline() {
        KeeperFixture f;
        // The deadline of 9:40 disagrees with the record's countdown fields of one hour. The 40
        // minutes shown below prove that the time left is worked out from the deadline and not
        // started afresh from the fields.
        f.store.kept = keptRecord(ScheduleOption::Countdown, QDateTime(kToday, QTime(9, 40, 0)));
        f.fakes.dialogs.answers = {MsgAnswer::Yes};
        f.keeper.offerKeptMessage();
        QVERIFY(f.schedule.Armed());
        QCOMPARE(f.main.ui.Label1->text(), QStringLiteral("再生まであと"));
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("0 時間40 分0 秒"));
        // Arming again must not move the deadline, or each restart would put the message off
        // further.
        QCOMPARE(f.store.kept->schedule.due, QDateTime(kToday, QTime(9, 40, 0)));
        // 2399 s lead to 9:39:59, still one second short of the deadline.
        f.tickFor(40 * 60 - 1);
        QCOMPARE(f.runs(), 0);
        f.tickFor(1.2);
        QCOMPARE(f.runs(), 2);
    }

    // A moment that passed meanwhile: the message is there to look at, and nothing plays.
    void missedMomentLoadsWithoutArming() {
        KeeperFixture f;
        f.message.setEntries({});
        // Half an hour before the fixture's 9:00. Unlike a clock time confirmed by hand, a kept
        // moment that has passed is not moved to the next day.
        f.store.kept = keptRecord(ScheduleOption::ClockTime, QDateTime(kToday, QTime(8, 30, 0)));
        f.fakes.dialogs.answers = {MsgAnswer::Yes};
        f.keeper.offerKeptMessage();
        QCOMPARE(f.message.entries(), QStringList({kA, kB}));
        QCOMPARE(f.message.title(), QStringLiteral("お誕生日"));
        QVERIFY(!f.schedule.Armed());
        // The record goes although the answer was Yes, so the missed message is not offered again
        // at the next start.
        QVERIFY(!f.store.kept);
        // The main window shows no playing time, as nothing is armed.
        QCOMPARE(f.main.ui.PlayT->text(), QString());
        f.tickFor(3);
        QCOMPARE(f.runs(), 0);
    }

    void noStartsEmpty() {
        KeeperFixture f;
        f.message.setEntries({});
        f.store.kept = keptRecord(ScheduleOption::ClockTime, QDateTime(kToday, QTime(9, 30, 0)));
        // No is final: the message stays empty and the record is dropped, so the question does not
        // come back at the next start.
        f.fakes.dialogs.answers = {MsgAnswer::No};
        f.keeper.offerKeptMessage();
        QVERIFY(f.message.entries().isEmpty());
        QVERIFY(!f.schedule.Armed());
        QVERIFY(!f.store.kept);
    }
};

// The fixture works with real windows and controls, so the full application object is needed, not
// the one without a GUI.
QTEST_MAIN(ArmedMessageKeeperTest)
#include "test_armed_message_keeper.moc"
