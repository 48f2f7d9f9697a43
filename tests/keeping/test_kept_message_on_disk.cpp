// The kept message brought back at start from a state folder on a disk that is full or
// read-only: the real record files on a small file system of the test's own.
#include "keeping/armed_message_keeper.h"
#include "keeping/armed_record_files.h"
#include "support/run_fixture.h"

#include <sys/mount.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;
using namespace tw::test;

Q_DECLARE_METATYPE(tw::MsgAnswer)

namespace {

const QString kA = QStringLiteral("/home/花子/声/はじめ.wav");
// The clock of the doubles: 20 December 2026, 9:00:00 local time.
const QDate kToday(2026, 12, 20);
const QString kUnchangeable = QStringLiteral("この記録は変更も削除もできません");

ArmedRecord keptRecord(ScheduleOption option) {
    ArmedRecord record;
    record.message.Files[0] = kA;
    record.message.TitleText = QStringLiteral("お誕生日");
    record.message.ForName = QStringLiteral("太郎");
    record.message.FromName = QStringLiteral("花子");
    const QTime due = option == ScheduleOption::Countdown ? QTime(9, 40, 0) : QTime(9, 30, 0);
    record.schedule = {option, 9, 30, 0, 1, 0, 0, QDateTime(kToday, due).toUTC()};
    return record;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Writes into the folder until the file system has no room left.
bool fill(const QString& folder) {
    QFile file(folder + QStringLiteral("/filler"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const QByteArray block(4096, 'x');
    while (file.write(block) == block.size()) {
    }
    return true;
}

}  // namespace

class KeptMessageOnDiskTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString mountPoint_;

    QString stateFolder() const { return mountPoint_ + QStringLiteral("/tellwick"); }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        if (::geteuid() != 0) QSKIP("only root can mount the small file system of the test");
        mountPoint_ = dir_.filePath(QStringLiteral("state"));
        QVERIFY(QDir().mkpath(mountPoint_));
        if (::mount("tmpfs", QFile::encodeName(mountPoint_).constData(), "tmpfs", 0,
                    "size=256k,mode=0755") != 0) {
            QSKIP("no tmpfs can be mounted here");
        }
    }
    void cleanup() {
        if (!mountPoint_.isEmpty()) ::umount2(QFile::encodeName(mountPoint_).constData(), MNT_DETACH);
        mountPoint_.clear();
    }

    // Armed again at start, the message is still kept by the record it came from, which
    // stays as it was: nothing claims it will be lost, and a record that cannot be changed
    // says so once, in the question, since it will be asked about at every start.
    void recordThatCannotBeReplaced_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("countdown");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("full, a clock time") << false << false << MsgAnswer::Yes;
        QTest::newRow("full, a countdown") << false << true << MsgAnswer::Yes;
        QTest::newRow("read-only, a clock time") << true << false << MsgAnswer::Yes;
        QTest::newRow("read-only, a countdown") << true << true << MsgAnswer::Yes;
        QTest::newRow("read-only, answered No") << true << false << MsgAnswer::No;
    }
    void recordThatCannotBeReplaced() {
        QFETCH(bool, readOnly);
        QFETCH(bool, countdown);
        QFETCH(MsgAnswer, answer);
        ArmedRecordFiles files(stateFolder(),
                               dir_.filePath(QStringLiteral("config/autostart/tellwick.desktop")));
        const ArmedRecord kept =
            keptRecord(countdown ? ScheduleOption::Countdown : ScheduleOption::ClockTime);
        QVERIFY(!files.keep(kept));
        const QByteArray before = contentsOf(files.path());
        QVERIFY(!before.isEmpty());
        if (readOnly) {
            QVERIFY(::mount("tmpfs", QFile::encodeName(mountPoint_).constData(), "tmpfs",
                            MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        } else {
            QVERIFY(fill(mountPoint_));
        }

        FakePlatform fakes;
        fakes.clock.setTimeOfDay(QTime(9, 0, 0));
        Program program{fakes.platform};
        ArmedMessageKeeper keeper(program.message(), program.schedule(), program.playback(), files,
                              fakes.platform);
        fakes.dialogs.answers = {answer};
        keeper.offerKeptMessage();

        QCOMPARE(program.schedule().Armed(), answer == MsgAnswer::Yes);
        QCOMPARE(contentsOf(files.path()), before);
        QCOMPARE(fakes.dialogs.messages.size(), 1);  // the question alone
        const QString& question = fakes.dialogs.messages.first().text;
        QVERIFY2(question.contains(kUnchangeable) == readOnly, qPrintable(question));
        if (readOnly) QVERIFY2(question.contains(stateFolder()), qPrintable(question));
    }
};

QTEST_MAIN(KeptMessageOnDiskTest)
#include "test_kept_message_on_disk.moc"
