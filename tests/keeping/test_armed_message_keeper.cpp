// The armed message kept from 確定 until its schedule is spent, and brought back at start.
#include "keeping/armed_message_keeper.h"
#include "settings/numeric_field.h"
#include "support/fake_armed_record_store.h"
#include "support/run_fixture.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

using namespace tw;
using namespace tw::test;

// Checks how an armed message is kept, followed and brought back, with a store double whose one
// record the tests read or plant directly. One group of tests confirms through the settings window
// and then ticks a fake clock, so the record can be compared before, during and after a run. The
// other group plants a record, queues the answer to the question at start and calls
// offerKeptMessage. Edits are written with a delay, so tests that change an armed message wait
// with QTRY macros, while confirmations and runs can be checked as soon as the call returns.
Q_DECLARE_METATYPE(tw::MsgAnswer)
Q_DECLARE_METATYPE(tw::ScheduleOption)

namespace {

// Both paths hold Japanese characters that the record has to carry unchanged. They differ from the
// emoji path used further down, which cannot be kept.
const QString kA = QStringLiteral("/home/花子/声/はじめ.wav");
const QString kB = QStringLiteral("/home/花子/声/おわり.wav");
// The clock of the doubles: 20 December 2026, 9:00:00 local time.
const QDate kToday(2026, 12, 20);

// A program with two entries, a title, a recipient and a sender, and nothing armed. Tests that
// bring a message back empty the entries first, so that the paths they find can only have come
// from the record.
struct KeeperFixture : RunFixture {
    FakeArmedRecordStore store;
    // Declared after the store because members are built in order and the keeper is given the
    // store at construction.
    ArmedMessageKeeper keeper{message, schedule, program.playback(), store, fakes.platform};

    KeeperFixture() {
        fakes.clock.setTimeOfDay(QTime(9, 0, 0));
        addEntries({{kA, 0}, {kB, 0}});
        message.setTitle(QStringLiteral("お誕生日"));
        message.setRecipient(QStringLiteral("太郎"));
        message.setSender(QStringLiteral("花子"));
    }

    // Counts files played, not whole runs: the log holds one "Play" for each file, so a complete
    // run of kA and kB gives 2.
    int runs() const { return static_cast<int>(fakes.sound.log.count(QStringLiteral("Play"))); }

    // Moves the clock in steps of 0.2 seconds and ticks after each step, so the timer sees the new
    // time. tickFor(3) makes 15 ticks. A run that comes due plays inside one of these ticks and is
    // over when this returns.
    void tickFor(double seconds) {
        // The small tolerance stops the rounding error of repeatedly adding 0.2 from causing one
        // tick too many.
        for (double t = 0; t < seconds - 1e-9; t += 0.2) {
            fakes.clock.advance(0.2);
            program.tick().Timer1_Timer();
        }
    }

    // 確定 with these fields, the question answered No.
    void confirm(bool countdown, const QList<int>& clockFields, const QList<int>& countdownFields) {
        Settei& settei = program.settei();
        (countdown ? settei.ui.StK : settei.ui.StZ)->click();
        // The order matches clockFields + countdownFields: hours, minutes and seconds of the clock
        // time, then of the countdown. Each list must hold three values, as the loop reads six.
        // Both halves are filled in whichever option is chosen.
        const QList<NumericField*> fields{settei.ui.ZSH, settei.ui.ZSM, settei.ui.ZSS,
                                          settei.ui.KSH, settei.ui.KSM, settei.ui.KSS};
        const QList<int> values = clockFields + countdownFields;
        for (int i = 0; i < 6; ++i) fields[i]->setText(QString::number(values[i]));
        settei.Command3_Click();
    }
};

// What the record held at one pump point of a run.
struct KeptAtPump {
    bool kept;
    // Read only from a record that exists, so it is false when kept is false, and the title is
    // then empty.
    bool runBegun;
    QString title;
};

// The edits of a waiting message that change what its run would play.
enum class Edit { Title, Recipient, Sender, EntryAdded, EntryRemoved, Option };

// How a scheduled run ends, with what is kept after it.
enum class RunEnding { Completed, StoppedByTheUser, FileUnplayable, ConfirmedAnew };

// Builds a record as an earlier session would have left it. The fields are fixed at 9:30:00 for
// the clock time and 1:00:00 for the countdown, whatever due says, so a test can pass a different
// due and see which of the two the keeper goes by.
ArmedRecord keptRecord(ScheduleOption option, const QDateTime& due) {
    ArmedRecord record;
    record.message.Files[0] = kA;
    record.message.Files[1] = kB;
    record.message.TitleText = QStringLiteral("お誕生日");
    record.message.ForName = QStringLiteral("太郎");
    record.message.FromName = QStringLiteral("花子");
    // Stored in UTC, yet comparable with the local times in the tests, since QDateTime compares
    // moments and not their written form.
    record.schedule = {option, 9, 30, 0, 1, 0, 0, due.toUTC()};
    return record;
}

}  // namespace

// The macro specialises a Qt template, so it stands at global scope, after the unnamed namespace
// that declares the enums.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(RunEnding)

class ArmedMessageKeeperTest : public QObject {
    Q_OBJECT

private slots:
    // 確定 keeps the message with the moment it comes due on the wall clock.
    void confirmationKeepsTheMessage_data() {
        QTest::addColumn<bool>("countdown");
        QTest::addColumn<QList<int>>("clockFields");
        QTest::addColumn<QList<int>>("countdownFields");
        QTest::addColumn<QDateTime>("due");
        // The clock stands at 9:00:00, so 18:00:20 is still ahead and falls on the same day.
        QTest::newRow("clock time later today")
            << false << QList<int>{18, 0, 20} << QList<int>{0, 5, 0}
            << QDateTime(kToday, QTime(18, 0, 20));
        // 8:59:00 is one minute behind the clock, so the due moment moves to the next day, 21
        // December.
        QTest::newRow("clock time already past today")
            << false << QList<int>{8, 59, 0} << QList<int>{0, 5, 0}
            << QDateTime(kToday.addDays(1), QTime(8, 59, 0));
        // 9:00:00 plus 1:30:05 gives 10:30:05. The clock field of 18:00:20 is filled in too and
        // must have no influence on the moment.
        QTest::newRow("countdown") << true << QList<int>{18, 0, 20} << QList<int>{1, 30, 5}
                                   << QDateTime(kToday, QTime(10, 30, 5));
    }
    void confirmationKeepsTheMessage() {
        QFETCH(bool, countdown);
        QFETCH(QList<int>, clockFields);
        QFETCH(QList<int>, countdownFields);
        QFETCH(QDateTime, due);
        KeeperFixture f;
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
        // The fields of both options are kept, not just those of the chosen one, so the unused
        // half survives as well.
        QCOMPARE(kept.schedule.ZH, qint16(clockFields[0]));
        QCOMPARE(kept.schedule.ZS, qint16(clockFields[2]));
        QCOMPARE(kept.schedule.KH, qint16(countdownFields[0]));
        QCOMPARE(kept.schedule.KS, qint16(countdownFields[2]));
        QCOMPARE(kept.schedule.due, due);
    }

    // The second confirmation changes both the title and the option. The due moment becomes 9:00
    // plus ten minutes, and nothing of the 18:00 schedule remains.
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
        // A countdown of two seconds comes due within the three seconds of ticks below.
        f.confirm(true, {0, 0, 0}, {0, 0, 2});
        QVERIFY(f.store.kept);
        f.tickFor(3);
        QCOMPARE(f.runs(), 2);
        QVERIFY(!f.store.kept);
    }

    // The two rows fail in different places: the store refuses the write, or the message holds a
    // path that the record's format cannot take. The cause is the text the report has to contain.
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
        // This confirmation succeeds, so there is an earlier record that the failing one below has
        // to remove.
        f.confirm(false, {18, 0, 0}, {0, 0, 0});
        QVERIFY(f.store.kept);
        if (diskFails) {
            f.store.keepFault = ArmedRecordFault{ArmedRecordFault::Kind::FileFailed, cause};
        } else {
            f.message.appendEntry(QStringLiteral("/home/花子/😀.wav"));
        }
        // Clears what the first confirmation showed, so that the positions below count only the
        // messages of the second.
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
        // Failing to keep the record does not disarm the schedule: the message still plays at
        // 19:00 while the program runs.
        QVERIFY(f.schedule.Armed());
    }

    // Yes at start: the message is back as it was confirmed, and plays at its moment.
    void waitingAgainArmsAsConfirmed() {
        KeeperFixture f;
        f.message.setEntries({});
        f.store.kept = keptRecord(ScheduleOption::ClockTime, QDateTime(kToday, QTime(9, 30, 0)));
        f.fakes.dialogs.answers = {MsgAnswer::Yes};
        // Fetched before the offer, so the window already exists when the message is loaded and
        // has to be refreshed by it.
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
        // Answering Yes does not use up the record. It stays while the message waits, so another
        // end of the program before 9:30 loses nothing.
        QVERIFY(f.store.kept);
        // 1799 seconds bring the clock to 9:29:59, one second early. The next 1.2 seconds pass
        // 9:30:00, and both files play.
        f.tickFor(29 * 60 + 59);
        QCOMPARE(f.runs(), 0);
        f.tickFor(1.2);
        QCOMPARE(f.runs(), 2);
    }

    // A countdown comes back with the same deadline: the time left is what remains of it.
    void countdownKeepsItsDeadline() {
        KeeperFixture f;
        // The record's countdown fields say one hour, but due is 9:40 and the clock 9:00. The 40
        // minutes expected below can therefore only come from the deadline.
        f.store.kept = keptRecord(ScheduleOption::Countdown, QDateTime(kToday, QTime(9, 40, 0)));
        f.fakes.dialogs.answers = {MsgAnswer::Yes};
        f.keeper.offerKeptMessage();
        QVERIFY(f.schedule.Armed());
        QCOMPARE(f.main.ui.Label1->text(), QStringLiteral("再生まであと"));
        QCOMPARE(f.main.ui.PlayT->text(), QStringLiteral("0 時間40 分0 秒"));
        // Arming again must not count a fresh countdown from now, which would push the deadline
        // back at every start.
        QCOMPARE(f.store.kept->schedule.due, QDateTime(kToday, QTime(9, 40, 0)));
        f.tickFor(40 * 60 - 1);
        QCOMPARE(f.runs(), 0);
        f.tickFor(1.2);
        QCOMPARE(f.runs(), 2);
    }

    // Armed again at start, the message is kept by the record it came from: nothing is written
    // until it changes, and then what changed.
    void armedAgainIsNotWrittenBack_data() {
        QTest::addColumn<ScheduleOption>("option");
        QTest::newRow("clock time") << ScheduleOption::ClockTime;
        QTest::newRow("countdown") << ScheduleOption::Countdown;
    }
    // Planting the record directly does not raise the store's write count, so the count shows
    // exactly what the keeper wrote.
    void armedAgainIsNotWrittenBack() {
        QFETCH(ScheduleOption, option);
        KeeperFixture f;
        f.store.kept = keptRecord(option, QDateTime(kToday, QTime(9, 30, 0)));
        f.fakes.dialogs.answers = {MsgAnswer::Yes};
        f.keeper.offerKeptMessage();
        QVERIFY(f.schedule.Armed());
        QVERIFY(f.fakes.awake.sleepHeld);
        f.message.setTitle(QStringLiteral("送別会"));
        QTRY_COMPARE(f.store.kept->message.TitleText, QStringLiteral("送別会"));
        // The single write is that of the new title. A second one would mean that arming at start
        // had written the record back.
        QCOMPARE(f.store.keeps, 1);
        QCOMPARE(f.store.kept->schedule.due, QDateTime(kToday, QTime(9, 30, 0)));
    }

    // A moment that passed meanwhile: the message is there to look at, and nothing plays.
    void missedMomentLoadsWithoutArming() {
        KeeperFixture f;
        f.message.setEntries({});
        // Due at 8:30, half an hour before the clock, although the clock fields say 9:30, which is
        // still ahead. The message must not be armed, so due decides and not the fields.
        f.store.kept = keptRecord(ScheduleOption::ClockTime, QDateTime(kToday, QTime(8, 30, 0)));
        f.fakes.dialogs.answers = {MsgAnswer::Yes};
        f.keeper.offerKeptMessage();
        QCOMPARE(f.message.entries(), QStringList({kA, kB}));
        QCOMPARE(f.message.title(), QStringLiteral("お誕生日"));
        QVERIFY(!f.schedule.Armed());
        // With its moment gone the record is dropped, so the next start does not ask about it
        // again.
        QVERIFY(!f.store.kept);
        QCOMPARE(f.main.ui.PlayT->text(), QString());
        f.tickFor(3);
        QCOMPARE(f.runs(), 0);
    }

    // Declining discards the message for good: nothing is loaded or armed, and the record is
    // removed.
    void noStartsEmpty() {
        KeeperFixture f;
        f.message.setEntries({});
        f.store.kept = keptRecord(ScheduleOption::ClockTime, QDateTime(kToday, QTime(9, 30, 0)));
        f.fakes.dialogs.answers = {MsgAnswer::No};
        f.keeper.offerKeptMessage();
        QVERIFY(f.message.entries().isEmpty());
        QVERIFY(!f.schedule.Armed());
        QVERIFY(!f.store.kept);
    }

    // An end of the program during the run leaves the message for the next start: the record
    // stays, marked as playing, until the run has ended.
    void recordStaysUntilTheRunHasEnded_data() {
        QTest::addColumn<RunEnding>("ending");
        QTest::addColumn<bool>("keptAfter");
        QTest::newRow("completed") << RunEnding::Completed << false;
        QTest::newRow("stopped by the user") << RunEnding::StoppedByTheUser << false;
        QTest::newRow("a file that cannot play") << RunEnding::FileUnplayable << false;
        QTest::newRow("confirmed anew during the run") << RunEnding::ConfirmedAnew << true;
    }
    // Takes a snapshot of the record at each pump of the run and interferes at pump 6, while the
    // first file is still playing. The record has to be present in every snapshot, and what
    // remains afterwards depends on how the run ended.
    void recordStaysUntilTheRunHasEnded() {
        QFETCH(RunEnding, ending);
        QFETCH(bool, keptAfter);
        KeeperFixture f;
        f.fakes.sound.lengths[kA] = 3000;
        f.fakes.sound.lengths[kB] = 2000;
        if (ending == RunEnding::FileUnplayable) f.fakes.sound.unplayable.insert(kB);
        f.confirm(true, {0, 0, 0}, {0, 0, 2});
        const QDateTime due = f.store.kept->schedule.due;
        QList<KeptAtPump> seen;
        // A QVERIFY that fails in here leaves only this callback, but the test is still marked as
        // failed.
        f.fakes.pump.onPump = [&](int number) {
            const std::optional<ArmedRecord>& kept = f.store.kept;
            // The snapshot comes before any interference, so the first six describe an undisturbed
            // run in all four rows.
            seen.append({kept.has_value(), kept && kept->runBegun,
                         kept ? kept->message.TitleText : QString()});
            QVERIFY(!kept || kept->schedule.due == due);
            if (number != 6) return;
            if (ending == RunEnding::StoppedByTheUser) interactionGuard(f.state);
            if (ending == RunEnding::ConfirmedAnew) f.confirm(false, {18, 0, 0}, {0, 0, 0});
        };
        f.tickFor(2.4);
        const bool stopped =
            ending == RunEnding::StoppedByTheUser || ending == RunEnding::ConfirmedAnew;
        // The interference at pump 6 falls within the first file, so the second is never started.
        // An unplayable file still counts, as its "Play" command reaches the log.
        QCOMPARE(f.runs(), stopped ? 1 : 2);
        QVERIFY(seen.size() >= 6);
        for (qsizetype i = 0; i < seen.size(); ++i) {
            QVERIFY2(seen[i].kept, qPrintable(QString::number(i)));
            if (i < 6) QVERIFY2(seen[i].runBegun, qPrintable(QString::number(i)));
            QCOMPARE(seen[i].title, QStringLiteral("お誕生日"));
        }
        QCOMPARE(f.store.kept.has_value(), keptAfter);
        if (keptAfter) {
            // The record left here belongs to the new confirmation: its own run has not begun, and
            // it is due at 18:00.
            QVERIFY(!f.store.kept->runBegun);
            QCOMPARE(f.store.kept->schedule.due, QDateTime(kToday, QTime(18, 0, 0)));
        }
    }

    // A start after an end during the run: Yes plays the whole message at once, and the
    // record goes only once that run has ended.
    void runCutShortPlaysWholeAtStart() {
        // Differs from a missed moment only in runBegun. With the same due time of 8:30 already
        // past, the flag makes Yes play the message instead of merely loading it.
        KeeperFixture f;
        f.message.setEntries({});
        f.fakes.sound.lengths[kA] = 3000;
        f.fakes.sound.lengths[kB] = 2000;
        f.store.kept = keptRecord(ScheduleOption::ClockTime, QDateTime(kToday, QTime(8, 30, 0)));
        f.store.kept->runBegun = true;
        f.fakes.dialogs.answers = {MsgAnswer::Yes};
        bool keptWhilePlaying = true;
        f.fakes.pump.onPump = [&](int) { keptWhilePlaying &= f.store.kept.has_value(); };
        // Returns only after the whole run, so the results can be checked without ticking the
        // clock.
        f.keeper.offerKeptMessage();
        QCOMPARE(f.playCommands(),
                 QStringList({QStringLiteral("Close"), QStringLiteral("FileName=") + kA,
                              QStringLiteral("Open"), QStringLiteral("Play"),
                              QStringLiteral("Close"), QStringLiteral("FileName=") + kB,
                              QStringLiteral("Open"), QStringLiteral("Play")}));
        // Without a pump the flag checked next would keep its initial true and prove nothing.
        QVERIFY(f.fakes.pump.count > 0);
        QVERIFY(keptWhilePlaying);
        QCOMPARE(f.main.ui.Info->text(), QStringLiteral("再生を完了しました。"));
        QCOMPARE(f.message.title(), QStringLiteral("お誕生日"));
        QVERIFY(!f.schedule.Armed());
        QVERIFY(!f.store.kept);
    }

    // The record of a run cut short already says that its run has begun: it is left as it is
    // while the message plays again, and goes once that run has ended.
    void runCutShortIsNotWrittenBack() {
        KeeperFixture f;
        f.fakes.sound.lengths[kA] = 3000;
        f.store.kept = keptRecord(ScheduleOption::ClockTime, QDateTime(kToday, QTime(8, 30, 0)));
        f.store.kept->runBegun = true;
        f.fakes.dialogs.answers = {MsgAnswer::Yes};
        // Starts at -1 so that the 0 expected below also proves that the callback ran during the
        // run.
        int keepsWhilePlaying = -1;
        f.fakes.pump.onPump = [&](int) { keepsWhilePlaying = f.store.keeps; };
        f.keeper.offerKeptMessage();
        QCOMPARE(f.main.ui.Info->text(), QStringLiteral("再生を完了しました。"));
        QCOMPARE(keepsWhilePlaying, 0);
        QVERIFY(!f.store.kept);
    }

    // While the message waits, the record follows what its run would play.
    void editsWhileArmedReachTheRecord_data() {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("title typed") << Edit::Title;
        QTest::newRow("recipient typed") << Edit::Recipient;
        QTest::newRow("sender typed") << Edit::Sender;
        QTest::newRow("entry added") << Edit::EntryAdded;
        QTest::newRow("entry removed") << Edit::EntryRemoved;
        QTest::newRow("the other option chosen") << Edit::Option;
    }
    // Makes one edit after 確定, with no second confirmation, and waits for the record to show it.
    // The texts are typed into the settings window's fields, the entries are changed on the
    // message itself, and the option is clicked.
    void editsWhileArmedReachTheRecord() {
        QFETCH(Edit, edit);
        KeeperFixture f;
        f.confirm(false, {18, 0, 0}, {0, 30, 0});
        Settei& settei = f.program.settei();
        const QString added = QStringLiteral("/home/花子/声/追伸.wav");
        switch (edit) {
            case Edit::Title: settei.ui.MsgTitle->insert(QStringLiteral("会")); break;
            case Edit::Recipient: settei.ui.NFor->insert(QStringLiteral("様")); break;
            case Edit::Sender: settei.ui.NFrom->insert(QStringLiteral("より")); break;
            case Edit::EntryAdded: f.message.appendEntry(added); break;
            case Edit::EntryRemoved: f.message.removeEntry(0); break;
            case Edit::Option: settei.ui.StK->click(); break;
        }
        // Reads the store afresh at each call, because the write arrives later. It dereferences
        // the record, so the wait below tests that one exists first.
        const auto follows = [&] {
            const ArmedRecord& kept = *f.store.kept;
            switch (edit) {
                case Edit::Title: return kept.message.TitleText == QStringLiteral("お誕生日会");
                case Edit::Recipient: return kept.message.ForName == QStringLiteral("太郎様");
                case Edit::Sender: return kept.message.FromName == QStringLiteral("花子より");
                case Edit::EntryAdded:
                    return plistEntries(kept.message) == QStringList({kA, kB, added});
                case Edit::EntryRemoved: return plistEntries(kept.message) == QStringList({kB});
                case Edit::Option: return kept.schedule.option == ScheduleOption::Countdown;
            }
            return false;
        };
        QTRY_VERIFY(f.store.kept && follows());
        QVERIFY(!f.store.kept->runBegun);
    }

    // Typing fast writes the record a few times a second at most, the last text always.
    void typingWritesAFewTimesASecond() {
        KeeperFixture f;
        // Emptied so that the finished title equals the typed text alone.
        f.message.setTitle(QString());
        f.confirm(false, {18, 0, 0}, {0, 0, 0});
        QLineEdit* title = f.program.settei().ui.MsgTitle;
        const int keepsBefore = f.store.keeps;
        QElapsedTimer typing;
        typing.start();
        // 25 characters, each a single QChar, so the loop makes 25 separate edits.
        const QString typed = QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねの");
        for (const QChar c : typed) title->insert(QString(c));
        QTRY_COMPARE(f.store.kept->message.TitleText, typed);
        // Allows one write for each full quarter of a second, plus one. If the last text arrives
        // after 600 ms, that is 600 / 250 = 2, so at most 3 writes for the 25 edits.
        const qint64 quarters = typing.elapsed() / 250;
        QVERIFY2(f.store.keeps - keepsBefore <= quarters + 1,
                 qPrintable(QStringLiteral("%1 writes in %2 ms")
                                .arg(f.store.keeps - keepsBefore)
                                .arg(typing.elapsed())));
    }

    // An end that keeps the message writes the edit still waiting, at once.
    void pendingEditIsKeptAtAnEnd() {
        KeeperFixture f;
        f.confirm(false, {18, 0, 0}, {0, 0, 0});
        f.message.setTitle(QStringLiteral("送別会"));
        // The record is compared right after this call without waiting, so the delayed write has
        // to be carried out before it returns.
        f.keeper.keepPendingEdits();
        QCOMPARE(f.store.kept->message.TitleText, QStringLiteral("送別会"));
    }

    // A store that keeps failing while the user types says so once, not at every write.
    void storeFailingWhileTypingIsReportedOnce() {
        KeeperFixture f;
        f.confirm(false, {18, 0, 0}, {0, 0, 0});
        f.store.keepFault = ArmedRecordFault{ArmedRecordFault::Kind::FileFailed,
                                             QStringLiteral("ディスクの空き容量が足りません")};
        f.fakes.dialogs.messages.clear();
        const int keepsBefore = f.store.keeps;
        // Each round waits for its own write attempt, so the three edits are not merged into one.
        // The count includes refused writes. The titles end in one, two and three marks, so each
        // is a real change.
        for (int i = 1; i <= 3; ++i) {
            f.message.setTitle(QStringLiteral("お誕生日") + QString(i, u'！'));
            QTRY_COMPARE(f.store.keeps, keepsBefore + i);
        }
        QCOMPARE(f.fakes.dialogs.messages.size(), 1);
        QCOMPARE(f.fakes.dialogs.messages[0].style, MsgStyle::Exclamation);
        // The record of the first confirmation is gone too, as it would bring back a title that is
        // no longer current.
        QVERIFY(!f.store.kept);
    }
};

QTEST_MAIN(ArmedMessageKeeperTest)
#include "test_armed_message_keeper.moc"
