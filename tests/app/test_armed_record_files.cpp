/*
 * Runs ArmedRecordFiles against real files in a temporary folder, to check what is on the disk
 * after each call and not only what the calls return. keep() writes the record and the autostart
 * entry, read() brings the record back, and forget() and moveAside() clear the place in two ways.
 * read() answers in two parts, a fault and an optional record; when both are empty, nothing was
 * kept. init() empties the folder before each test, so no test depends on another. File modes and
 * pipes are handled with POSIX calls.
 */
#include "app/armed_record_files.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace {

// Equal arguments give equal records, which lets a test encode the expected bytes for itself. The
// due moment is in UTC, so it does not depend on the time zone of the machine.
ArmedRecord armedFor(const QString& title, int hour) {
    ArmedRecord record;
    record.message.Files[0] = QStringLiteral("/home/花子/声/はじめ.wav");
    record.message.TitleText = title;
    record.message.ForName = QStringLiteral("太郎");
    record.message.FromName = QStringLiteral("花子");
    record.schedule.option = ScheduleOption::ClockTime;
    record.schedule.ZH = static_cast<qint16>(hour);
    record.schedule.due = QDateTime(QDate(2026, 12, 21), QTime(hour, 0), Qt::UTC);
    return record;
}

// The mask drops the file type and keeps the permission bits with the set-id and sticky bits. A
// path that cannot be examined gives 0, which equals none of the expected modes, so a missing file
// fails the comparison.
mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// A file that cannot be opened reads as empty.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

class ArmedRecordFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Neither this folder nor that of the autostart entry exists after init(), so keep() has to
    // create them unless a test has done so.
    QString state() const { return dir_.filePath(QStringLiteral("state/tellwick")); }
    QString entry() const { return dir_.filePath(QStringLiteral("config/autostart/tellwick.desktop")); }

private slots:
    // Qt Test calls this before each test function. removeRecursively() also deletes the temporary
    // folder itself, so it has to be made again.
    void init() {
        QVERIFY(dir_.isValid());
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.path()));
    }

    // Even with nothing masked off, no one but the user may read the message or its list.
    void keptForTheUserAlone() {
        // The mask belongs to the whole process. It is put back directly after keep(), before the
        // first check, because a failing check leaves the function at once.
        const mode_t previous = ::umask(0);
        ArmedRecordFiles files(state(), entry());
        const auto fault = files.keep(armedFor(QStringLiteral("お誕生日"), 7));
        ::umask(previous);
        QVERIFY2(!fault, qPrintable(fault ? fault->text : QString()));

        QCOMPARE(files.path(), state() + QStringLiteral("/armed.twl"));
        QCOMPARE(modeOf(state()), mode_t(0700));
        QCOMPARE(modeOf(files.path()), mode_t(0600));
        QCOMPARE(modeOf(entry()), mode_t(0600));
        QByteArray expected;
        // encodeArmedRecord() returns a fault or nothing, so the negation means success.
        QVERIFY(!encodeArmedRecord(armedFor(QStringLiteral("お誕生日"), 7), expected));
        QCOMPARE(contentsOf(files.path()), expected);
        QCOMPARE(contentsOf(entry()), ArmedRecordFiles::autostartText());
        // The line breaks on both sides pin the whole line: the program is started without
        // arguments.
        QVERIFY(ArmedRecordFiles::autostartText().contains("\nExec=tellwick\n"));
    }

    // A folder made beforehand, open to all, is closed to others at the next confirmation.
    void folderClosedToOthers() {
        QVERIFY(QDir().mkpath(state()));
        // The mode is set explicitly, since the one that mkpath() gives depends on the process's
        // mask.
        QVERIFY(::chmod(QFile::encodeName(state()).constData(), 0755) == 0);
        ArmedRecordFiles files(state(), entry());
        QVERIFY(!files.keep(armedFor(QStringLiteral("a"), 7)));
        QCOMPARE(modeOf(state()), mode_t(0700));
    }

    void laterConfirmationReplacesTheRecord() {
        ArmedRecordFiles files(state(), entry());
        QVERIFY(!files.keep(armedFor(QStringLiteral("はじめ"), 7)));
        QVERIFY(!files.keep(armedFor(QStringLiteral("つぎ"), 9)));
        // The titles and hours differ, so what is read back shows which of the two confirmations
        // is on the disk.
        std::optional<ArmedRecord> read;
        QVERIFY(!files.read(read));
        QVERIFY(read);
        QCOMPARE(read->message.TitleText, QStringLiteral("つぎ"));
        QCOMPARE(read->schedule.ZH, qint16(9));
        // Nothing of the replacement is left beside the record.
        QCOMPARE(QDir(state()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("armed.twl")});
    }

    void forgettingTakesTheAutostartEntryWithIt() {
        ArmedRecordFiles files(state(), entry());
        QVERIFY(!files.keep(armedFor(QStringLiteral("a"), 7)));
        files.forget();
        QVERIFY(!QFile::exists(files.path()));
        QVERIFY(!QFile::exists(entry()));
        std::optional<ArmedRecord> read;
        // A missing record is no fault: read() reports nothing and leaves the record empty.
        QVERIFY(!files.read(read));
        QVERIFY(!read);
        files.forget();  // nothing kept: nothing to do
    }

    // An autostart entry the user made for the program stays as they wrote it.
    void usersOwnAutostartEntryStays() {
        QVERIFY(QDir().mkpath(QFileInfo(entry()).absolutePath()));
        // The entry differs from autostartText() in its Exec line. keep() must not overwrite it
        // and forget() must not delete it, so its bytes are compared after both.
        const QByteArray own = "[Desktop Entry]\nType=Application\nName=Tellwick\nExec=tellwick -style fusion\n";
        {
            // The inner block closes the file, so its text is on the disk before keep() looks at
            // it.
            QFile file(entry());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(own);
        }
        ArmedRecordFiles files(state(), entry());
        QVERIFY(!files.keep(armedFor(QStringLiteral("a"), 7)));
        QCOMPARE(contentsOf(entry()), own);
        files.forget();
        QCOMPARE(contentsOf(entry()), own);
    }

    // Without a way back at login the message is still kept for the next start.
    void unwritableAutostartFolderKeepsTheRecord() {
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("config"))));
        // A file in the folder's place stops its creation for every user, whereas removed write
        // permission would not stop root.
        QFile blocker(QFileInfo(entry()).absolutePath());  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ArmedRecordFiles files(state(), entry());
        // The autostart entry is an extra, so failing to write it is not reported as a fault of
        // keep().
        QVERIFY(!files.keep(armedFor(QStringLiteral("a"), 7)));
        std::optional<ArmedRecord> read;
        QVERIFY(!files.read(read));
        QVERIFY(read);
    }

    void unwritableFolderIsReported() {
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("state"))));
        QFile blocker(state());  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ArmedRecordFiles files(state(), entry());
        const auto fault = files.keep(armedFor(QStringLiteral("a"), 7));
        QVERIFY(fault);
        // The text has to name the folder, so that the user can tell where the writing failed.
        QCOMPARE(fault->kind, ArmedRecordFault::Kind::FileFailed);
        QVERIFY2(fault->text.contains(state()), qPrintable(fault->text));
        // Without a record there is nothing to come back for, so no autostart entry may be left
        // behind.
        QVERIFY(!QFile::exists(entry()));
    }

    // A damaged record is reported, then kept under a name of its own, byte for byte.
    void damagedRecordMovedAside() {
        ArmedRecordFiles files(state(), entry());
        QVERIFY(!files.keep(armedFor(QStringLiteral("a"), 7)));
        QByteArray damaged = contentsOf(files.path());
        // Cutting off the last 10 bytes damages the schedule, as the expected kind of fault shows.
        damaged.chop(10);
        {
            QFile file(files.path());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }
        std::optional<ArmedRecord> read;
        const auto fault = files.read(read);
        QVERIFY(fault);
        QVERIFY(!read);
        QCOMPARE(fault->kind, ArmedRecordFault::Kind::ScheduleDamaged);

        // The damaged file stays in the same folder under another name, and the autostart entry
        // goes. After that the place counts as empty, and reading it is no longer a fault.
        const std::optional<QString> aside = files.moveAside();
        QVERIFY(aside);
        QCOMPARE(QFileInfo(*aside).absolutePath(), state());
        QCOMPARE(contentsOf(*aside), damaged);
        QVERIFY(!QFile::exists(files.path()));
        QVERIFY(!QFile::exists(entry()));
        QVERIFY(!files.read(read));
        QVERIFY(!read);

        // A second damaged record does not take the first one's place.
        QVERIFY(!files.keep(armedFor(QStringLiteral("b"), 7)));
        // The second record is damaged by another cut, to 100 bytes. It must get a name of its
        // own, and the file set aside first must keep its bytes.
        QFile::resize(files.path(), 100);
        QVERIFY(files.read(read));
        const std::optional<QString> second = files.moveAside();
        QVERIFY(second);
        QVERIFY(*second != *aside);
        QCOMPARE(contentsOf(*aside), damaged);
    }

    // A pipe in the record's place is refused at once instead of holding up the start.
    void pipeInTheRecordsPlace() {
        QVERIFY(QDir().mkpath(state()));
        ArmedRecordFiles files(state(), entry());
        // Opening a pipe for reading normally waits until someone opens it for writing, which
        // nobody does here.
        QVERIFY(::mkfifo(QFile::encodeName(files.path()).constData(), 0600) == 0);
        QElapsedTimer timer;
        timer.start();
        std::optional<ArmedRecord> read;
        const auto fault = files.read(read);
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(fault);
        QVERIFY2(fault->text.contains(QStringLiteral("通常のファイルではありません")),
                 qPrintable(fault->text));
        // moveAside() works on what is not a regular file too, so a pipe can be cleared out of the
        // record's place.
        QVERIFY(files.moveAside());
    }

    void userFoldersFromTheEnvironment_data() {
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QByteArray>("configHome");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("autostart");
        const QString home = QDir::homePath();
        QTest::newRow("set") << QByteArray("/xdg/state") << QByteArray("/xdg/config")
                             << QStringLiteral("/xdg/state/tellwick/armed.twl")
                             << QStringLiteral("/xdg/config/autostart/tellwick.desktop");
        // An empty variable counts as unset, and the usual folders under the home folder are taken
        // instead.
        QTest::newRow("empty") << QByteArray() << QByteArray()
                               << home + QStringLiteral("/.local/state/tellwick/armed.twl")
                               << home + QStringLiteral("/.config/autostart/tellwick.desktop");
        // The XDG base directory rules allow absolute paths only; a relative one would depend on
        // where the program was started.
        QTest::newRow("relative, so ignored")
            << QByteArray("state") << QByteArray("config")
            << home + QStringLiteral("/.local/state/tellwick/armed.twl")
            << home + QStringLiteral("/.config/autostart/tellwick.desktop");
    }
    void userFoldersFromTheEnvironment() {
        QFETCH(QByteArray, stateHome);
        QFETCH(QByteArray, configHome);
        QFETCH(QString, record);
        QFETCH(QString, autostart);
        // The variables are put back before the comparisons, since a failing one leaves the
        // function. The paths are asked for after that, so they must have been settled in
        // forThisUser().
        const QByteArray oldState = qgetenv("XDG_STATE_HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_STATE_HOME", stateHome);
        qputenv("XDG_CONFIG_HOME", configHome);
        const ArmedRecordFiles files = ArmedRecordFiles::forThisUser();
        qputenv("XDG_STATE_HOME", oldState);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(files.path(), record);
        QCOMPARE(files.autostartEntry(), autostart);
    }
};

// Only files are touched, so no GUI application is created and the tests run without a display.
QTEST_GUILESS_MAIN(ArmedRecordFilesTest)
#include "test_armed_record_files.moc"
