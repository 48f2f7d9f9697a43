/*
 * Pins the file that keeps an armed message: a play list's bytes, then a mark, then one line of
 * JSON with the schedule. Expected bytes come from the play-list fixtures and from a JSON text
 * written out by hand, so writing and reading are checked against something other than each other.
 * Damaged files are built by joining or cutting these pieces and read through a memory buffer, and
 * the fault's kind and text are compared. Replacement runs against a fake file that can fail at a
 * chosen step. The rest checks the arithmetic for clock times and countdowns, partly under a time
 * zone put in place for one test.
 */
#include "core/armed_moment.h"
#include "core/armed_record.h"
#include "core/plist_format.h"
#include "plist_fixtures.h"
#include "support/fake_replacing_file.h"

#include <QBuffer>
#include <QTest>
#include <ctime>

using namespace tw;
using tw::test::FakeReplacingFile;
namespace fx = tw::test::plist;

// Makes the type usable as a column of the data tables. The macro specializes a Qt template, so it
// stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ArmedRecordFault::Kind)
Q_DECLARE_METATYPE(tw::ScheduleOption)

namespace {

const QByteArray kMark(kArmedScheduleMark);

// The worked example's message, armed for 7:30:00 on 20 December 2026 (UTC).
ArmedRecord workedExampleArmed() {
    // ZS, KM and the begun flag keep their defaults, which the expected bytes show as two zeros
    // and no runBegun key. The due moment agrees with 7:30 only where the local clock stands at
    // UTC, so no test here reads this record back and expects it to be accepted.
    ArmedRecord record;
    record.message.Files[0] = QStringLiteral("C:\\a.wav");
    record.message.Files[1] = QStringLiteral("C:\\b.wav");
    record.message.TitleText = QStringLiteral("テスト");
    record.message.ForName = QStringLiteral("A");
    record.message.FromName = QStringLiteral("B");
    record.schedule.option = ScheduleOption::ClockTime;
    record.schedule.ZH = 7;
    record.schedule.ZM = 30;
    record.schedule.KH = 1;
    record.schedule.KS = 30;
    record.schedule.due = QDateTime(QDate(2026, 12, 20), QTime(7, 30), Qt::UTC);
    return record;
}

// Compared byte for byte, so the key order (capitals before small letters), the lack of spaces,
// the three digits of milliseconds, the Z and the closing newline all count.
const QByteArray kWorkedExampleSchedule =
    R"({"KH":1,"KM":0,"KS":30,"ZH":7,"ZM":30,"ZS":0,"due":"2026-12-20T07:30:00.000Z","option":"clockTime"})"
    "\n";

// Returns no value when the record was read. The data must be set before the buffer is opened, as
// QBuffer ignores setData while it is open.
std::optional<ArmedRecordFault> readBytes(const QByteArray& bytes, ArmedRecord& record) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readArmedRecord(buffer, record);
}

// The JSON goes in as given, with no check and no newline added, so that damaged text reaches the
// reader unchanged.
QByteArray withSchedule(const QByteArray& json) {
    return fx::workedExample() + kMark + json;
}

// The local clock of another zone for as long as it lives.
class LocalZone {
public:
    // An unset TZ and an empty one both come back from qgetenv as an empty array, so had_ keeps
    // them apart for the destructor.
    explicit LocalZone(const QByteArray& zone) : saved_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // The C library keeps the zone it last worked out; without this call local times could go
        // on using the old one.
        tzset();
    }
    ~LocalZone() {
        if (had_) {
            qputenv("TZ", saved_);
        } else {
            // Putting back an empty TZ would not be the same: an empty value means UTC to the C
            // library, an unset one the machine's own zone.
            qunsetenv("TZ");
        }
        tzset();
    }
    // A copy would put the zone back a second time, when it was destroyed, perhaps in the middle
    // of another zone's use.
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    QByteArray saved_;
    bool had_;
};

}  // namespace

// QTest runs each private slot as a test. A slot ending in _data only fills the table for the slot
// of the same name, which then runs once for each row.
class ArmedRecordTest : public QObject {
    Q_OBJECT

private slots:
    // The file is a play-list file as the open command reads it, then the schedule line.
    void bytesOfTheWorkedExample() {
        QByteArray bytes;
        QVERIFY(!encodeArmedRecord(workedExampleArmed(), bytes));
        QCOMPARE(bytes, fx::workedExample() + kMark + kWorkedExampleSchedule);

        // The same bytes go through the plain play-list reader, which has to stop after its last
        // text and leave the mark and the schedule alone.
        QBuffer asPlayList(&bytes);
        asPlayList.open(QIODevice::ReadOnly);
        PListRec list;
        QVERIFY(!readPList(asPlayList, list));
        QCOMPARE(plistEntries(list),
                 QStringList({QStringLiteral("C:\\a.wav"), QStringLiteral("C:\\b.wav")}));
        QCOMPARE(list.TitleText, QStringLiteral("テスト"));
    }

    void readsBackWhatItWrites_data() {
        QTest::addColumn<ScheduleOption>("option");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<QDateTime>("dueInUtc");
        QTest::addColumn<bool>("runBegun");
        const QDateTime utc(QDate(2027, 1, 2), QTime(23, 59, 59, 250), Qt::UTC);
        // A clock time is due when the local clock shows its fields.
        const QDateTime clockDue(QDate(2027, 1, 2), QTime(23, 59, 58));
        // The local 23:59:58 has to match ZH, ZM and ZS set in the test below, or the reader would
        // refuse the record. The countdown rows are due at 23:59:59.250 and need no such match.
        QTest::newRow("clock time")
            << ScheduleOption::ClockTime << clockDue << clockDue.toUTC() << false;
        QTest::newRow("countdown") << ScheduleOption::Countdown << utc << utc << false;
        // Japan's time, nine hours ahead: the same instant, kept in UTC.
        QTest::newRow("instant of another zone")
            << ScheduleOption::Countdown
            << QDateTime(QDate(2027, 1, 3), QTime(8, 59, 59, 250), Qt::OffsetFromUTC, 9 * 3600)
            << utc << false;
        QTest::newRow("its run begun") << ScheduleOption::Countdown << utc << utc << true;
    }
    void readsBackWhatItWrites() {
        QFETCH(ScheduleOption, option);
        QFETCH(QDateTime, due);
        QFETCH(QDateTime, dueInUtc);
        QFETCH(bool, runBegun);
        ArmedRecord record;
        for (int i = 0; i < PListRec::kSlots; ++i) {
            // Every slot is filled and each path carries its slot number, so a lost or swapped
            // slot shows up when the entries are compared.
            record.message.Files[static_cast<std::size_t>(i)] =
                QStringLiteral("/home/花子/声/%1.wav").arg(i);
        }
        record.message.TitleText = QStringLiteral("お誕生日おめでとう");
        record.message.ForName = QStringLiteral("太郎");
        record.message.FromName = QStringLiteral("花子");
        // The values stand in the order option, ZH, ZM, ZS, KH, KM, KS, due. They reach the upper
        // limits 23 and 59 as well as 0, which must all be accepted.
        record.schedule = {option, 23, 59, 58, 23, 0, 59, due};
        record.runBegun = runBegun;

        QByteArray bytes;
        QVERIFY(!encodeArmedRecord(record, bytes));
        ArmedRecord read;
        const auto fault = readBytes(bytes, read);
        // The message tests the optional again, so that it is not dereferenced when there is no
        // fault.
        QVERIFY2(!fault, qPrintable(fault ? fault->text : QString()));
        QCOMPARE(plistEntries(read.message), plistEntries(record.message));
        QCOMPARE(read.message.TitleText, record.message.TitleText);
        QCOMPARE(read.message.ForName, record.message.ForName);
        QCOMPARE(read.message.FromName, record.message.FromName);
        QCOMPARE(read.schedule.option, option);
        QCOMPARE(read.schedule.ZH, qint16(23));
        QCOMPARE(read.schedule.ZM, qint16(59));
        QCOMPARE(read.schedule.ZS, qint16(58));
        QCOMPARE(read.schedule.KH, qint16(23));
        QCOMPARE(read.schedule.KM, qint16(0));
        QCOMPARE(read.schedule.KS, qint16(59));
        // QDateTime compares instants whatever zone they are expressed in: 08:59:59.250 on 3
        // January at nine hours ahead equals 23:59:59.250 UTC on 2 January.
        QCOMPARE(read.schedule.due, dueInUtc);
        QCOMPARE(read.schedule.due.toMSecsSinceEpoch(), due.toMSecsSinceEpoch());
        QCOMPARE(read.runBegun, runBegun);
    }

    // Anything the program did not write is refused with its cause, never half taken.
    void refusesWhatItDidNotWrite_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ArmedRecordFault::Kind>("kind");
        // A piece of the fault's text that tells this cause from others of the same kind, usually
        // the field's name or its allowed range.
        QTest::addColumn<QString>("causeNames");
        using Kind = ArmedRecordFault::Kind;
        const QByteArray whole = fx::workedExample() + kMark + kWorkedExampleSchedule;

        QTest::newRow("empty file") << QByteArray() << Kind::Message << QStringLiteral("空");
        // The play list is 2030 bytes long, so 2020 end inside it, before the mark, and the fault
        // belongs to the message.
        QTest::newRow("cut in the play list")
            << whole.first(2020) << Kind::Message << QStringLiteral("途中で終わって");
        QTest::newRow("play list alone")
            << fx::workedExample() << Kind::ScheduleMissing << QStringLiteral("予定");
        QTest::newRow("another line after the play list")
            << fx::workedExample() + "Tellwick armed schedule 2\n" + kWorkedExampleSchedule
            << Kind::ScheduleMissing << QStringLiteral("予定");
        // The last 20 bytes include the newline and most of the option entry; what is left stops
        // inside that key, so the cause gives a byte position.
        QTest::newRow("cut in the schedule")
            << whole.first(whole.size() - 20) << Kind::ScheduleDamaged << QStringLiteral("バイト目");
        QTest::newRow("not JSON") << withSchedule("ZH=7\n") << Kind::ScheduleDamaged
                                  << QStringLiteral("バイト目");
        QTest::newRow("an array")
            << withSchedule("[1,2]\n") << Kind::ScheduleDamaged << QStringLiteral("オブジェクト");
        QTest::newRow("unknown option")
            << withSchedule(R"({"KH":0,"KM":0,"KS":0,"ZH":7,"ZM":30,"ZS":0,"due":"2026-12-20T07:30:00.000Z","option":"weekly"})")
            << Kind::ScheduleDamaged << QStringLiteral("option");
        // Away from UTC this due moment also disagrees with 7:30, yet the cause has to name
        // runBegun. The same holds for the other clock-time rows with a bad field.
        QTest::newRow("run begun, not a truth value")
            << withSchedule(R"({"KH":0,"KM":0,"KS":0,"ZH":7,"ZM":30,"ZS":0,"due":"2026-12-20T07:30:00.000Z","option":"clockTime","runBegun":1})")
            << Kind::ScheduleDamaged << QStringLiteral("runBegun");
        QTest::newRow("hour 24")
            << withSchedule(R"({"KH":0,"KM":0,"KS":0,"ZH":24,"ZM":30,"ZS":0,"due":"2026-12-20T07:30:00.000Z","option":"clockTime"})")
            << Kind::ScheduleDamaged << QStringLiteral("「ZH」が 0 から 23");
        QTest::newRow("minute below zero")
            << withSchedule(R"({"KH":0,"KM":-1,"KS":0,"ZH":7,"ZM":30,"ZS":0,"due":"2026-12-20T07:30:00.000Z","option":"clockTime"})")
            << Kind::ScheduleDamaged << QStringLiteral("「KM」が 0 から 59");
        // A JSON number may have a fraction; 1.5 has to be refused, not rounded to a whole second.
        QTest::newRow("fraction of a second")
            << withSchedule(R"({"KH":0,"KM":0,"KS":1.5,"ZH":7,"ZM":30,"ZS":0,"due":"2026-12-20T07:30:00.000Z","option":"countdown"})")
            << Kind::ScheduleDamaged << QStringLiteral("「KS」");
        QTest::newRow("second as text")
            << withSchedule(R"({"KH":0,"KM":0,"KS":0,"ZH":7,"ZM":30,"ZS":"0","due":"2026-12-20T07:30:00.000Z","option":"clockTime"})")
            << Kind::ScheduleDamaged << QStringLiteral("「ZS」");
        QTest::newRow("no due moment")
            << withSchedule(R"({"KH":0,"KM":0,"KS":0,"ZH":7,"ZM":30,"ZS":0,"option":"clockTime"})")
            << Kind::ScheduleDamaged << QStringLiteral("due");
        // Qt reads an ISO time without a zone as local time, so the same file would mean another
        // instant on another machine.
        QTest::newRow("due moment without its zone")
            << withSchedule(R"({"KH":0,"KM":0,"KS":0,"ZH":7,"ZM":30,"ZS":0,"due":"2026-12-20T07:30:00.000","option":"clockTime"})")
            << Kind::ScheduleDamaged << QStringLiteral("UTC");
        QTest::newRow("due moment not a date")
            << withSchedule(R"({"KH":0,"KM":0,"KS":0,"ZH":7,"ZM":30,"ZS":0,"due":"tomorrow","option":"clockTime"})")
            << Kind::ScheduleDamaged << QStringLiteral("due");
        // JSON allows blanks after the object, so the text stays well formed and its length alone
        // is the reason to refuse it.
        QTest::newRow("schedule far too long")
            << withSchedule(kWorkedExampleSchedule + QByteArray(kLongestArmedSchedule, ' '))
            << Kind::ScheduleDamaged << QString::number(kLongestArmedSchedule);
        // 0x81 begins a two-byte character but 0x7F cannot end one. The schedule behind it is well
        // formed, so the cause must be the title.
        QTest::newRow("bytes not of code page 932")
            << fx::record({"C:\\a.wav"}, "\x81\x7F", "A", "B") + kMark + kWorkedExampleSchedule
            << Kind::Message << QStringLiteral("題名");
    }
    void refusesWhatItDidNotWrite() {
        QFETCH(QByteArray, bytes);
        QFETCH(ArmedRecordFault::Kind, kind);
        QFETCH(QString, causeNames);
        ArmedRecord record;
        const auto fault = readBytes(bytes, record);
        // A failed QVERIFY returns from the test, so the lines below may dereference the fault.
        QVERIFY(fault);
        QCOMPARE(fault->kind, kind);
        QVERIFY2(fault->text.contains(causeNames), qPrintable(fault->text));
    }

    // A clock time's `due` is the moment the local clock shows it; one at another time of day
    // was not written with those fields, and the record is damaged.
    void clockTimeAndDueAgree_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("option");
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<QByteArray>("due");
        QTest::addColumn<bool>("agree");
        const QByteArray tokyo("Asia/Tokyo");
        const QByteArray berlin("Europe/Berlin");
        // Tokyo is nine hours ahead of UTC all year: 09:00 UTC is 18:00 there.
        QTest::newRow("the moment the clock shows it")
            << tokyo << QByteArray("clockTime") << QByteArray("\"ZH\":18,\"ZM\":0,\"ZS\":0")
            << QByteArray("2026-12-21T09:00:00.000Z") << true;
        QTest::newRow("an hour later")
            << tokyo << QByteArray("clockTime") << QByteArray("\"ZH\":18,\"ZM\":0,\"ZS\":0")
            << QByteArray("2026-12-21T10:00:00.000Z") << false;
        QTest::newRow("a second later")
            << tokyo << QByteArray("clockTime") << QByteArray("\"ZH\":18,\"ZM\":0,\"ZS\":0")
            << QByteArray("2026-12-21T09:00:01.000Z") << false;
        // 18:00 UTC is 03:00 the next morning in Tokyo, so this row catches a comparison made in
        // UTC instead of on the local clock.
        QTest::newRow("the same time of day in UTC")
            << tokyo << QByteArray("clockTime") << QByteArray("\"ZH\":18,\"ZM\":0,\"ZS\":0")
            << QByteArray("2026-12-21T18:00:00.000Z") << false;
        QTest::newRow("a countdown, whatever its clock time")
            << tokyo << QByteArray("countdown") << QByteArray("\"ZH\":18,\"ZM\":0,\"ZS\":0")
            << QByteArray("2026-12-21T10:00:07.250Z") << true;
        // 28 March 2027: Berlin's clocks go from 2:00 to 3:00.
        QTest::newRow("a time the clock skips, due as the gap ends")
            << berlin << QByteArray("clockTime") << QByteArray("\"ZH\":2,\"ZM\":30,\"ZS\":0")
            << QByteArray("2027-03-28T01:00:00.000Z") << true;
        // 31 October 2027: Berlin's clocks show 2:30 twice.
        QTest::newRow("a time the clock shows twice, the first")
            << berlin << QByteArray("clockTime") << QByteArray("\"ZH\":2,\"ZM\":30,\"ZS\":0")
            << QByteArray("2027-10-31T00:30:00.000Z") << true;
        // Summer time is two hours ahead, so 00:30 UTC shows 2:30; after the change it is one
        // hour, and 01:30 UTC shows 2:30 again. Both instants fit the fields.
        QTest::newRow("a time the clock shows twice, the second")
            << berlin << QByteArray("clockTime") << QByteArray("\"ZH\":2,\"ZM\":30,\"ZS\":0")
            << QByteArray("2027-10-31T01:30:00.000Z") << true;
        // In July 01:30 UTC is 3:30 in Berlin. It would be 2:30 only with the winter offset.
        QTest::newRow("a summer time an hour off")
            << berlin << QByteArray("clockTime") << QByteArray("\"ZH\":2,\"ZM\":30,\"ZS\":0")
            << QByteArray("2027-07-01T01:30:00.000Z") << false;
    }
    void clockTimeAndDueAgree() {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, option);
        QFETCH(QByteArray, time);
        QFETCH(QByteArray, due);
        QFETCH(bool, agree);
        // It needs a name: an unnamed object would put the old zone back at the end of this line,
        // before the record is read. It lasts through the early return too.
        const LocalZone local(zone);
        ArmedRecord record;
        const QByteArray json = "{\"KH\":0,\"KM\":0,\"KS\":0," + time + ",\"due\":\"" + due +
                                "\",\"option\":\"" + option + "\"}\n";
        const auto fault = readBytes(withSchedule(json), record);
        if (agree) {
            QVERIFY2(!fault, qPrintable(fault ? fault->text : QString()));
            return;
        }
        QVERIFY(fault);
        QCOMPARE(fault->kind, ArmedRecordFault::Kind::ScheduleDamaged);
        // Malformed JSON gives the same kind of fault, so the field's name in the text shows that
        // the comparison was what failed.
        QVERIFY2(fault->text.contains(QStringLiteral("「due」")), qPrintable(fault->text));
    }

    // Whole or not at all: a failing write leaves the old record in place, byte for byte.
    void replacementKeepsTheOldRecordOnAFault_data() {
        QTest::addColumn<FakeReplacingFile::FailAt>("failAt");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<ArmedRecordFault::Kind>("kind");
        const QString path = QStringLiteral("C:\\a.wav");
        QTest::newRow("disk full") << FakeReplacingFile::FailAt::Write << path
                                   << ArmedRecordFault::Kind::FileFailed;
        QTest::newRow("flush") << FakeReplacingFile::FailAt::Flush << path
                               << ArmedRecordFault::Kind::FileFailed;
        QTest::newRow("rename") << FakeReplacingFile::FailAt::Commit << path
                                << ArmedRecordFault::Kind::FileFailed;
        // The file itself does not fail here. Code page 932 has no such character, so the fault
        // must come from encoding the message.
        QTest::newRow("path the format cannot hold")
            << FakeReplacingFile::FailAt::Nowhere << QStringLiteral("/home/user/😀.wav")
            << ArmedRecordFault::Kind::Message;
    }
    void replacementKeepsTheOldRecordOnAFault() {
        QFETCH(FakeReplacingFile::FailAt, failAt);
        QFETCH(QString, entry);
        QFETCH(ArmedRecordFault::Kind, kind);
        // The old message is all empty and the new one is not, so a target that had taken the new
        // record would differ from this.
        const QByteArray old = fx::allEmpty() + kMark + kWorkedExampleSchedule;
        FakeReplacingFile file(old, failAt, 100);
        ArmedRecord record = workedExampleArmed();
        record.message.Files[0] = entry;
        const auto fault = replaceArmedRecord(file, record);
        QVERIFY(fault);
        QCOMPARE(fault->kind, kind);
        QVERIFY(!fault->text.isEmpty());
        QCOMPARE(file.target, old);
    }

    // A clock time comes due when the clock next shows it; within its own second it is now.
    void nextClockTime_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QTime>("wanted");
        QTest::addColumn<QDateTime>("due");
        const QDate day(2026, 12, 20);
        const QDateTime noon(day, QTime(12, 0, 0, 500));
        QTest::newRow("later today") << noon << QTime(18, 0, 20) << QDateTime(day, QTime(18, 0, 20));
        // At 12:00:00.500 the wanted 12:00:00 is half a second gone but is still due today,
        // whereas 11:59:59 below moves to tomorrow.
        QTest::newRow("its own second") << noon << QTime(12, 0, 0) << QDateTime(day, QTime(12, 0, 0));
        QTest::newRow("a second ago") << noon << QTime(11, 59, 59)
                                      << QDateTime(day.addDays(1), QTime(11, 59, 59));
        QTest::newRow("midnight") << noon << QTime(0, 0, 0) << QDateTime(day.addDays(1), QTime(0, 0));
        QTest::newRow("into the new year")
            << QDateTime(QDate(2026, 12, 31), QTime(23, 30)) << QTime(0, 10, 0)
            << QDateTime(QDate(2027, 1, 1), QTime(0, 10));
    }
    void nextClockTime() {
        QFETCH(QDateTime, now);
        QFETCH(QTime, wanted);
        QFETCH(QDateTime, due);
        // The qualifier is needed, since this slot has the same name and would hide the function.
        QCOMPARE(tw::nextClockTime(now, wanted.hour(), wanted.minute(), wanted.second()), due);
        // The wanted time is read on the local clock even when the present moment is handed over
        // in UTC, so the result must be the same instant.
        QCOMPARE(tw::nextClockTime(now.toUTC(), wanted.hour(), wanted.minute(), wanted.second()),
                 due);
    }

    // The boot clock starts again at a reboot; the wall clock carries the deadline across.
    void countdownDeadlineAcrossARestart() {
        const QDateTime confirmedAt(QDate(2026, 12, 20), QTime(12, 0, 0));
        // The two boot-clock readings lie 3600.25 s apart, which gives a due instant 3600250 ms
        // after the confirmation.
        const QDateTime due = countdownDueInstant(confirmedAt, 5000.0, 5000.0 + 3600.25);
        QCOMPARE(due, confirmedAt.addMSecs(3600250));
        // After a reboot 20 minutes later the boot clock reads 30 s.
        const QDateTime restartedAt = confirmedAt.addSecs(qint64{20} * 60);
        // Of the 3600.25 s, 1200 passed before the restart; the remaining 2400.25 added to the
        // reading of 30 give 2430.25.
        QCOMPARE(countdownDeadlineFrom(due, restartedAt, 30.0), 30.0 + 40 * 60 + 0.25);
        // A deadline that passed while nothing ran stays in the past.
        QVERIFY(countdownDeadlineFrom(due, due.addSecs(60), 30.0) < 30.0);
    }

    void replacementWritesTheWholeRecord() {
        FakeReplacingFile file(fx::allEmpty(), FakeReplacingFile::FailAt::Nowhere);
        QVERIFY(!replaceArmedRecord(file, workedExampleArmed()));
        // Comparing the whole target also shows that the old contents were replaced, not added to.
        QCOMPARE(file.target, fx::workedExample() + kMark + kWorkedExampleSchedule);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ArmedRecordTest)
#include "test_armed_record.moc"
