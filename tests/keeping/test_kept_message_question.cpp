/*
 * Puts askAboutKeptMessage through each state the store can be in at start: no record, a record
 * ahead, passed or cut short in its run, and one that cannot be read. A test sets the kept record
 * or the read fault in the fake store, queues a reply in the fake dialogs and calls the function.
 * It then compares the returned action, the text shown and what is left in the store. The store
 * and the dialogs are shared members renewed before every row, while the shared clock is not, so a
 * test that moves time brings its own.
 */
#include "keeping/kept_message_question.h"
#include "support/fake_armed_record_store.h"
#include "support/fake_clock.h"
#include "support/fake_dialogs.h"

#include <QTest>

using namespace tw;
using namespace tw::test;

// The data columns carry these enums through QVariant, which needs them declared as metatypes, and
// the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tw::MsgAnswer)
Q_DECLARE_METATYPE(tw::KeptMessageAnswer::Action)

namespace {

// The clock stands at 12:00:00 on 21 December 2026, local time.
const QDateTime kNow(QDate(2026, 12, 21), QTime(12, 0, 0));

// Builds a clock-time record whose hour fields and due moment come from one local time, so the two
// agree: 18:00:20 gives 18, 0 and 20. The date lives in due alone.
ArmedRecord keptFor(const QDateTime& due, const QString& title = QStringLiteral("お誕生日"),
                    bool runBegun = false) {
    ArmedRecord record;
    record.message.Files[0] = QStringLiteral("/home/花子/はじめ.wav");
    record.message.TitleText = title;
    record.message.ForName = QStringLiteral("太郎");
    record.message.FromName = QStringLiteral("花子");
    record.schedule.option = ScheduleOption::ClockTime;
    record.schedule.ZH = static_cast<qint16>(due.time().hour());
    record.schedule.ZM = static_cast<qint16>(due.time().minute());
    record.schedule.ZS = static_cast<qint16>(due.time().second());
    // Stored in UTC although the expected texts are in local time, so the question has to convert
    // it back, whatever zone the test runs in.
    record.schedule.due = due.toUTC();
    record.runBegun = runBegun;
    return record;
}

// Fits only the title お誕生日 and a due moment of 18:00:20 on 21 December 2026. The year is left out
// because it is the clock's own, and the numbers are not padded.
const QString kHeading = QStringLiteral(
    "前回プログラムが終了したとき、再生を待っていたメッセージがあります。\n\n"
    "題名：お誕生日\n再生時刻：12月21日 18 時0 分20 秒");

}  // namespace

class KeptMessageQuestionTest : public QObject {
    Q_OBJECT

    FakeClock clock_{kNow.time(), kNow.date()};
    FakeDialogs dialogs_;
    FakeArmedRecordStore store_;

private slots:
    // Qt Test runs this before each test and each data row, so a count of shown messages covers
    // that row alone.
    void init() {
        dialogs_ = FakeDialogs();
        store_ = FakeArmedRecordStore();
    }

    void nothingKeptAsksNothing() {
        const KeptMessageAnswer answer = askAboutKeptMessage(store_, dialogs_, clock_);
        QCOMPARE(answer.action, KeptMessageAnswer::Action::StartEmpty);
        QVERIFY(dialogs_.messages.isEmpty());
    }

    // The date carries its year only when that differs from the clock's 2026, as in the 2027 and
    // 2025 rows. The closing lines follow from whether the run had begun and whether the moment is
    // ahead.
    void theQuestionNamesTheMessageAndItsMoment_data() {
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<bool>("runBegun");
        QTest::addColumn<QString>("text");
        // Has the same due moment as the row "passed", one second before the clock. Only runBegun
        // differs, so it must be weighed before the time is.
        QTest::newRow("its run cut short")
            << QDateTime(QDate(2026, 12, 21), QTime(11, 59, 59)) << true
            << QStringLiteral(
                   "前回プログラムが終了したとき、再生を待っていたメッセージがあります。\n\n"
                   "題名：お誕生日\n再生時刻：12月21日 11 時59 分59 秒\n\n"
                   "このメッセージの再生中に、プログラムが終了しました。\n\n"
                   "今すぐ、このメッセージを初めから再生しますか？");
        QTest::newRow("ahead") << QDateTime(QDate(2026, 12, 21), QTime(18, 0, 20)) << false
                               << kHeading + QStringLiteral(
                                                 "\n\nもう一度、このメッセージの再生を待機しますか？");
        QTest::newRow("next year")
            << QDateTime(QDate(2027, 1, 2), QTime(9, 0, 0)) << false
            << QStringLiteral(
                   "前回プログラムが終了したとき、再生を待っていたメッセージがあります。\n\n"
                   "題名：お誕生日\n再生時刻：2027年1月2日 9 時0 分0 秒\n\n"
                   "もう一度、このメッセージの再生を待機しますか？");
        // Exactly one year before the row "ahead". A comparison of day and time without the year
        // would take it for a moment still to come.
        QTest::newRow("passed in a year before")
            << QDateTime(QDate(2025, 12, 21), QTime(18, 0, 20)) << false
            << QStringLiteral(
                   "前回プログラムが終了したとき、再生を待っていたメッセージがあります。\n\n"
                   "題名：お誕生日\n再生時刻：2025年12月21日 18 時0 分20 秒\n\n"
                   "この再生時刻は、プログラムが動いていない間に過ぎました。"
                   "メッセージは再生しません。\n\n"
                   "このメッセージを読み込みますか？（再生の待機はしません）");
        QTest::newRow("passed")
            << QDateTime(QDate(2026, 12, 21), QTime(11, 59, 59)) << false
            << QStringLiteral(
                   "前回プログラムが終了したとき、再生を待っていたメッセージがあります。\n\n"
                   "題名：お誕生日\n再生時刻：12月21日 11 時59 分59 秒\n\n"
                   "この再生時刻は、プログラムが動いていない間に過ぎました。"
                   "メッセージは再生しません。\n\n"
                   "このメッセージを読み込みますか？（再生の待機はしません）");
    }
    void theQuestionNamesTheMessageAndItsMoment() {
        QFETCH(QDateTime, due);
        QFETCH(bool, runBegun);
        QFETCH(QString, text);
        store_.kept = keptFor(due, QStringLiteral("お誕生日"), runBegun);
        // No reply is queued and the result is dropped, since this test looks only at what was
        // asked.
        askAboutKeptMessage(store_, dialogs_, clock_);
        QCOMPARE(dialogs_.messages.size(), 1);
        QCOMPARE(dialogs_.messages[0].style, MsgStyle::YesNoQuestion);
        QCOMPARE(dialogs_.messages[0].text, text);
    }

    void untitledMessage() {
        store_.kept = keptFor(kNow.addSecs(3600), QString());
        askAboutKeptMessage(store_, dialogs_, clock_);
        // value(0) gives an empty entry if nothing was shown, so the check fails instead of
        // reading past the end of the list.
        QVERIFY(dialogs_.messages.value(0).text.contains(QStringLiteral("題名：（なし）\n")));
    }

    // Only a moment still ahead is waited for again; a passed one is loaded, never armed.
    void whatEachAnswerDoes_data() {
        // Counted from 12:00:00 on the fake clock, so a negative number is a moment already
        // passed.
        QTest::addColumn<int>("secondsAhead");
        QTest::addColumn<MsgAnswer>("reply");
        QTest::addColumn<KeptMessageAnswer::Action>("action");
        // Whether the store still holds the record afterwards. Waiting or playing again keeps it,
        // and so does putting the box away; No and loading only remove it.
        QTest::addColumn<bool>("recordStays");
        QTest::addColumn<bool>("runBegun");
        using Action = KeptMessageAnswer::Action;
        QTest::newRow("ahead, Yes") << 3600 << MsgAnswer::Yes << Action::WaitAgain << true << false;
        QTest::newRow("a second ahead, Yes") << 1 << MsgAnswer::Yes << Action::WaitAgain << true << false;
        QTest::newRow("ahead, No") << 3600 << MsgAnswer::No << Action::StartEmpty << false << false;
        QTest::newRow("ahead, put away")
            << 3600 << MsgAnswer::Dismissed << Action::StartEmpty << true << false;
        // The boundary: a due moment equal to the clock counts as passed, while one second later
        // is still waited for.
        QTest::newRow("at the moment itself, Yes")
            << 0 << MsgAnswer::Yes << Action::LoadOnly << false << false;
        QTest::newRow("a minute past, Yes") << -60 << MsgAnswer::Yes << Action::LoadOnly << false << false;
        QTest::newRow("eleven hours past, Yes")
            << -11 * 3600 << MsgAnswer::Yes << Action::LoadOnly << false << false;
        QTest::newRow("passed, No") << -60 << MsgAnswer::No << Action::StartEmpty << false << false;
        QTest::newRow("passed, put away")
            << -60 << MsgAnswer::Dismissed << Action::StartEmpty << true << false;
        // An end during its run: Yes plays it again, whether or not its moment has passed.
        QTest::newRow("run cut short, Yes")
            << -60 << MsgAnswer::Yes << Action::PlayAgain << true << true;
        QTest::newRow("run cut short, No")
            << -60 << MsgAnswer::No << Action::StartEmpty << false << true;
        QTest::newRow("run cut short, put away")
            << -60 << MsgAnswer::Dismissed << Action::StartEmpty << true << true;
    }
    void whatEachAnswerDoes() {
        QFETCH(int, secondsAhead);
        QFETCH(MsgAnswer, reply);
        QFETCH(KeptMessageAnswer::Action, action);
        QFETCH(bool, recordStays);
        QFETCH(bool, runBegun);
        const ArmedRecord kept =
            keptFor(kNow.addSecs(secondsAhead), QStringLiteral("お誕生日"), runBegun);
        // The test keeps its own copy to compare with, because some answers empty the store.
        store_.kept = kept;
        dialogs_.answers = {reply};
        const KeptMessageAnswer answer = askAboutKeptMessage(store_, dialogs_, clock_);
        QCOMPARE(answer.action, action);
        QCOMPARE(store_.kept.has_value(), recordStays);
        // Starting empty gives no record to use, so the contents are compared only for the other
        // actions.
        if (action != KeptMessageAnswer::Action::StartEmpty) {
            QCOMPARE(answer.record.message.Files[0], kept.message.Files[0]);
            QCOMPARE(answer.record.message.TitleText, kept.message.TitleText);
            QCOMPARE(answer.record.message.FromName, kept.message.FromName);
            QCOMPARE(answer.record.schedule.due, kept.schedule.due);
        }
    }

    // The answer counts, not the question: a moment that passes while the box stands open has
    // passed, and its message is only loaded.
    void momentPassingWhileAskedIsOnlyLoaded() {
        // A clock of this test's own: init does not renew clock_, so moving that one would shift
        // the time for later tests.
        FakeClock clock{kNow.time(), kNow.date()};
        store_.kept = keptFor(kNow.addSecs(30));
        dialogs_.answers = {MsgAnswer::Yes};
        // Due is 12:00:30. The clock moves on to 12:00:31 while the box is open, so Yes comes one
        // second too late.
        dialogs_.whileMessageShown = [&clock](const QString&) { clock.advance(31); };
        const KeptMessageAnswer answer = askAboutKeptMessage(store_, dialogs_, clock);
        // The wording is still that of a moment ahead, which it was when the question was put.
        QVERIFY2(dialogs_.messages.value(0).text.endsWith(
                     QStringLiteral("もう一度、このメッセージの再生を待機しますか？")),
                 qPrintable(dialogs_.messages.value(0).text));
        QCOMPARE(answer.action, KeptMessageAnswer::Action::LoadOnly);
        QVERIFY(!store_.kept);
    }

    void damagedRecordReportedAndMovedAside_data() {
        QTest::addColumn<bool>("movable");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("moved") << true
                               << QStringLiteral("この記録は次の名前で残してあります。\n"
                                                 "/state/tellwick/armed-damaged.twl");
        QTest::newRow("could not be moved")
            << false
            << QStringLiteral("この記録を移せませんでした。次の起動でも、もう一度読み込みます。");
    }
    void damagedRecordReportedAndMovedAside() {
        QFETCH(bool, movable);
        QFETCH(QString, outcome);
        // The fault's own sentence is expected in the report between the record's path and the
        // outcome of the move.
        store_.readFault = ArmedRecordFault{ArmedRecordFault::Kind::ScheduleDamaged,
                                            QStringLiteral("再生の予定が正しく書かれていません。")};
        store_.movable = movable;
        const KeptMessageAnswer answer = askAboutKeptMessage(store_, dialogs_, clock_);
        QCOMPARE(answer.action, KeptMessageAnswer::Action::StartEmpty);
        QCOMPARE(dialogs_.messages.size(), 1);
        QCOMPARE(dialogs_.messages[0].style, MsgStyle::Stop);
        QCOMPARE(dialogs_.messages[0].text,
                 QStringLiteral("再生を待っていたメッセージの記録を読み込めませんでした。\n"
                                "/state/tellwick/armed.twl\n\n"
                                "再生の予定が正しく書かれていません。\n") +
                     outcome);
        QCOMPARE(store_.movedAside, movable);
        // An unreadable record is not deleted, even when it could not be moved; the text then says
        // it will be read again at the next start.
        QCOMPARE(store_.forgets, 0);
    }
};

// Needs no GUI application, since the dialogs are fakes. The moc include below is required because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(KeptMessageQuestionTest)
#include "test_kept_message_question.moc"
