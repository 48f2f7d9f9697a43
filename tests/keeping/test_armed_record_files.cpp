/*
 * Runs ArmedRecordFiles against real files in a temporary folder and checks what is left on disk:
 * bytes, modes, owners and names. A typical test builds the object over state() and entry(), calls
 * keep, read, forget or moveAside, then looks at the folder with the helpers at the top. An empty
 * fault means success, so `!files.keep(...)` asserts that the record was kept, and a read that
 * finds nothing gives neither a fault nor a record. init() empties the folder before each test and
 * each data row, so nothing carries over. Cases that need files of a second owner are skipped
 * unless run as root.
 */
#include "keeping/armed_record_files.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace {

// Equal arguments give equal records, so a test can build the same one again and compare
// encodings. Hour 7 sets ZH to 7 and due to 07:00 local time on the fixed date, turned into UTC;
// the hour has to lie in 0 to 23 for the two to agree.
ArmedRecord armedFor(const QString& title, int hour) {
    ArmedRecord record;
    record.message.Files[0] = QStringLiteral("/home/花子/声/はじめ.wav");
    record.message.TitleText = title;
    record.message.ForName = QStringLiteral("太郎");
    record.message.FromName = QStringLiteral("花子");
    record.schedule.option = ScheduleOption::ClockTime;
    record.schedule.ZH = static_cast<qint16>(hour);
    record.schedule.due = QDateTime(QDate(2026, 12, 21), QTime(hour, 0)).toUTC();
    return record;
}

// A path that can't be examined gives 0, which fails a comparison with 0700 or 0600. Links are
// followed, so the mode is that of the target.
mode_t modeOf(const QString& path) {
    // The word `struct` is needed because the function stat hides the type of the same name.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    // Drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100600
    // becomes 0600.
    return info.st_mode & 07777;
}

// A file that can't be opened reads as empty, so a comparison with non-empty bytes fails for it
// too.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The file is closed on return, so callers can set its time, mode or owner afterwards without a
// late write changing the time again.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A user other than the one running the tests, who can own what is planted for them.
constexpr uid_t kOtherUser = 65534;

// Changes the group along with the owner, and acts on a link itself, not on its target. Giving
// files away takes root's rights, so callers check geteuid() first and skip otherwise.
bool giveToOtherUser(const QString& path) {
    return ::lchown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser) == 0;
}

// Runs `check` in a child process that is the other user, with no rights of root's: true
// when it held there.
template <typename Check>
bool holdsAsOtherUser(Check check) {
    // The child works on a copy of the parent's memory: `check` can use what it captured, but what
    // it changes there is lost, and only the exit status comes back.
    const pid_t child = ::fork();
    if (child == 0) {
        // The groups go first and the user last, because a process that has given up UID 0 may no
        // longer change its groups. Setting the real, effective and saved IDs together leaves no
        // way back to root. The child leaves through _exit so that it neither runs the parent's
        // exit handlers nor flushes its copied output buffers.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 ||
            ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
            ::_exit(2);
        }
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    // A failed fork, a child killed by a signal, a failed change of user (2) and a check that did
    // not hold (1) all come out as false.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace

// Qt Test calls the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once for each row.
class ArmedRecordFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Lies two levels below the temporary folder, and init() makes neither level, so the code
    // under test has to create both unless a test did so beforehand.
    QString state() const { return dir_.filePath(QStringLiteral("state/tellwick")); }
    QString entry() const { return dir_.filePath(QStringLiteral("config/autostart/tellwick.desktop")); }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        // The folder is removed and made again at the same path, which leaves dir_ valid. The new
        // one takes its mode from the umask, so a test that depends on that mode sets it itself.
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.path()));
    }

    // Even with nothing masked off, no one but the user may read the message or its list.
    void keptForTheUserAlone() {
        // The umask belongs to the whole process. It is put back before the first check, since a
        // failing check returns at once and would leave it changed for the tests that follow.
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
        // Encodes an equal record afresh, so the comparison shows that the file holds exactly the
        // encoding and nothing more.
        QVERIFY(!encodeArmedRecord(armedFor(QStringLiteral("お誕生日"), 7), expected));
        QCOMPARE(contentsOf(files.path()), expected);
        QCOMPARE(contentsOf(entry()), Autostart::entryText());
        // The line breaks on both sides make this match a whole line, so a command with arguments
        // would not pass.
        QVERIFY(Autostart::entryText().contains("\nExec=tellwick\n"));
    }

    // Every folder made on the way to the record and to the autostart entry is the user's
    // alone, whatever the umask: a folder others could write to on the way to the autostart
    // folder would let them add an entry that runs as this user at the next login.
    void foldersMadeOnTheWayAreTheUsersAlone_data() {
        // The rows pull in opposite directions. With 0 masked, a folder made with the usual 0777
        // would stay open to all; with 0777 masked, even one made with 0700 would end up as 0000.
        // Both have to come out as 0700.
        QTest::addColumn<int>("umask");
        QTest::newRow("nothing masked") << 0;
        QTest::newRow("the group may write") << 002;
        QTest::newRow("everything masked") << 0777;
    }
    void foldersMadeOnTheWayAreTheUsersAlone() {
        // The fetched variable hides the function of the same name, hence `::umask` below.
        QFETCH(int, umask);
        const mode_t previous = ::umask(static_cast<mode_t>(umask));
        ArmedRecordFiles files(state(), entry());
        const auto fault = files.keep(armedFor(QStringLiteral("a"), 7));
        ::umask(previous);
        QVERIFY2(!fault, qPrintable(fault ? fault->text : QString()));
        // The folders in between are checked as well as the last ones, since each is made on the
        // way.
        for (const char* folder : {"state", "state/tellwick", "config", "config/autostart"}) {
            QCOMPARE(modeOf(dir_.filePath(QLatin1String(folder))), mode_t(0700));
        }
        QCOMPARE(contentsOf(entry()), Autostart::entryText());
    }

    // What a kill during the replacement of the autostart entry left beside it goes at the
    // next write or removal of the entry; what might be someone else's stays.
    void autostartLeftoversCleaned_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("byForgetting");
        QTest::addColumn<bool>("removed");
        const QByteArray own = Autostart::entryText();
        // The first three rows differ in how much of the entry's own text had been written: all of
        // it, its first 20 bytes, or nothing. In each case the contents are a beginning of that
        // text.
        QTest::newRow("killed at the rename")
            << QStringLiteral("tellwick.desktop.Ab12Cd") << own << 120 << false << true;
        // first(20) requires the entry text to be at least 20 bytes long.
        QTest::newRow("killed while writing")
            << QStringLiteral("tellwick.desktop.x9Y8z7") << own.first(20) << 120 << false << true;
        QTest::newRow("killed once it was made")
            << QStringLiteral("tellwick.desktop.QQ0000") << QByteArray() << 120 << false << true;
        QTest::newRow("removed with the entry")
            << QStringLiteral("tellwick.desktop.Ab12Cd") << own << 120 << true << true;
        // Same name and contents as the first row, so only the age of 0 seconds keeps the file.
        QTest::newRow("a replacement under way")
            << QStringLiteral("tellwick.desktop.Ab12Cd") << own << 0 << false << false;
        // Like Ab12Cd, this ending has six characters, and contents and age match the first row
        // too; only the look of the name tells them apart.
        QTest::newRow("a word the user chose")
            << QStringLiteral("tellwick.desktop.backup") << own << 120 << false << false;
        // Here name and age fit those of a leftover, and the contents alone decide.
        QTest::newRow("another entry")
            << QStringLiteral("tellwick.desktop.Q1w2E3")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=other\n") << 120 << false
            << false;
    }
    void autostartLeftoversCleaned() {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(int, ageSeconds);
        QFETCH(bool, byForgetting);
        QFETCH(bool, removed);
        ArmedRecordFiles files(state(), entry());
        // For the forgetting row the entry must exist first. The leftover is planted only after
        // this call, because keep() clears leftovers itself and the row would then prove nothing
        // about forget().
        if (byForgetting) QVERIFY(!files.keep(armedFor(QStringLiteral("a"), 7)));
        QVERIFY(QDir().mkpath(QFileInfo(entry()).absolutePath()));
        const QString leftover = QFileInfo(entry()).absoluteDir().filePath(name);
        QVERIFY(writeFile(leftover, contents));
        // An age of 120 puts the file's times two minutes back. This has to follow the write,
        // which sets the modification time to now.
        const time_t then = ::time(nullptr) - ageSeconds;
        const utimbuf times{then, then};
        QVERIFY(::utime(QFile::encodeName(leftover).constData(), &times) == 0);

        if (byForgetting) {
            files.forget();
        } else {
            QVERIFY(!files.keep(armedFor(QStringLiteral("a"), 7)));
        }
        QCOMPARE(QFileInfo::exists(leftover), !removed);
        // A file that stays must also be unchanged, not emptied or rewritten.
        if (!removed) QCOMPARE(contentsOf(leftover), contents);
    }

    // A state folder someone else can change is trusted with nothing: its record is not
    // offered at start, no message is kept in it, and nothing in it is touched.
    void folderSomeoneElseCanChange_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("the user's own, open to all") << QStringLiteral("open");
        QTest::newRow("another user's, open to all") << QStringLiteral("other-open");
        QTest::newRow("another user's, closed to others") << QStringLiteral("other-closed");
        QTest::newRow("a link to a folder of the user's") << QStringLiteral("link");
    }
    void folderSomeoneElseCanChange() {
        QFETCH(QString, kind);
        // Makes only the parent. In the link row nothing may exist at state() yet, or creating the
        // link there would fail.
        QVERIFY(QDir().mkpath(dir_.filePath(QStringLiteral("state"))));
        // Where the planted record lies: the folder itself, or what the link points at.
        const QString planted =
            kind == u"link" ? dir_.filePath(QStringLiteral("documents")) : state();
        QVERIFY(QDir().mkpath(planted));
        QByteArray record;
        QVERIFY(!encodeArmedRecord(armedFor(QStringLiteral("上司より：至急"), 7), record));
        QVERIFY(writeFile(planted + QStringLiteral("/armed.twl"), record));
        // Each mode is chosen to isolate a cause: the closed folder differs only in its owner, the
        // link points at a folder of the user's own that others can't write to, and the first row
        // is wrong only in its 0777.
        const mode_t mode = kind == u"other-closed" || kind == u"link" ? 0755 : 0777;
        // Set explicitly because the umask takes bits away from the mode of a newly made folder.
        QVERIFY(::chmod(QFile::encodeName(planted).constData(), mode) == 0);
        if (kind == u"link") {
            QVERIFY(QFile::link(planted, state()));
        } else if (kind.startsWith(u"other")) {
            if (::geteuid() != 0) QSKIP("only root can give a folder to another user");
            QVERIFY(giveToOtherUser(planted));
            QVERIFY(giveToOtherUser(planted + QStringLiteral("/armed.twl")));
        }

        ArmedRecordFiles files(state(), entry());
        std::optional<ArmedRecord> read;
        const auto readFault = files.read(read);
        QVERIFY2(!readFault, qPrintable(readFault ? readFault->text : QString()));
        // Neither fault nor record: such a folder counts as holding nothing, whereas a doubtful
        // record in a good folder is reported, as the next test shows.
        QVERIFY(!read);

        // Title and hour differ from the planted record, so an overwrite would show in the bytes
        // compared below.
        const auto fault = files.keep(armedFor(QStringLiteral("わたしの"), 9));
        QVERIFY(fault);
        QCOMPARE(fault->kind, ArmedRecordFault::Kind::FileFailed);
        QVERIFY2(fault->text.contains(state()), qPrintable(fault->text));
        files.forget();
        QCOMPARE(modeOf(planted), mode);
        QCOMPARE(contentsOf(planted + QStringLiteral("/armed.twl")), record);
        // Hidden files are listed too, so that a temporary file with a leading dot would be
        // noticed.
        QCOMPARE(QDir(planted).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("armed.twl")});
        // When the record can't be kept, no autostart entry may be left to start the program for
        // it.
        QVERIFY(!QFileInfo::exists(entry()));
    }

    // A record in the user's own folder that someone else could have written is reported
    // as unreadable, as a damaged one is, and never offered.
    void recordSomeoneElseCouldHaveWritten_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("open to all") << QStringLiteral("open") << QStringLiteral("書き込めます");
        // This is kOtherUser written out in the message, so the two have to change together.
        QTest::newRow("another user's") << QStringLiteral("other") << QStringLiteral("UID 65534");
        QTest::newRow("a link") << QStringLiteral("link") << QStringLiteral("シンボリックリンク");
    }
    void recordSomeoneElseCouldHaveWritten() {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        ArmedRecordFiles files(state(), entry());
        // Keeping a record first gives a folder and file in good order; each branch below then
        // spoils one thing about the file alone.
        QVERIFY(!files.keep(armedFor(QStringLiteral("上司より：至急"), 7)));
        if (kind == u"open") {
            QVERIFY(::chmod(QFile::encodeName(files.path()).constData(), 0666) == 0);
        } else if (kind == u"other") {
            if (::geteuid() != 0) QSKIP("only root can give a file to another user");
            QVERIFY(giveToOtherUser(files.path()));
        } else {
            const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere.twl"));
            // The bytes and mode stay as they were and only the way to them becomes a link, so the
            // refusal can't come from the contents.
            QVERIFY(QFile::rename(files.path(), elsewhere));
            QVERIFY(QFile::link(elsewhere, files.path()));
        }
        std::optional<ArmedRecord> read;
        const auto fault = files.read(read);
        QVERIFY(fault);
        QVERIFY(!read);
        QCOMPARE(fault->kind, ArmedRecordFault::Kind::FileFailed);
        QVERIFY2(fault->text.contains(cause), qPrintable(fault->text));
    }

    // The same as a user with no rights of root's, in folders made ready for them: a state
    // folder of their own they may not write to keeps its record and says why; one that root
    // planted for them, open to all, is trusted with nothing.
    void asAUserOtherThanRoot_data() {
        QTest::addColumn<bool>("planted");
        QTest::newRow("their own folder, read-only to them") << false;
        QTest::newRow("root's folder, open to all") << true;
    }
    void asAUserOtherThanRoot() {
        QFETCH(bool, planted);
        if (::geteuid() != 0) QSKIP("only root can run a check as another user");
        // Lets the other user pass through to names they know, without listing the folder.
        QVERIFY(::chmod(QFile::encodeName(dir_.path()).constData(), 0711) == 0);
        const ArmedRecord record = armedFor(QStringLiteral("お誕生日"), 7);
        // Run as root, so the folders and files made here belong to root until the branch below
        // gives some of them away.
        QVERIFY(!ArmedRecordFiles(state(), entry()).keep(record));
        const QString path = state() + QStringLiteral("/armed.twl");
        const QByteArray before = contentsOf(path);
        // keep() made this folder 0700, which would stop the other user before they reached the
        // state folder.
        QVERIFY(::chmod(QFile::encodeName(dir_.filePath(QStringLiteral("state"))).constData(),
                        0755) == 0);
        if (planted) {
            QVERIFY(::chmod(QFile::encodeName(state()).constData(), 0777) == 0);
        } else {
            QVERIFY(giveToOtherUser(dir_.filePath(QStringLiteral("config"))));
            QVERIFY(giveToOtherUser(dir_.filePath(QStringLiteral("config/autostart"))));
            QVERIFY(giveToOtherUser(state()));
            QVERIFY(giveToOtherUser(path));
            // With 0500 the owner can list and enter the folder but can't create, rename or remove
            // anything in it.
            QVERIFY(::chmod(QFile::encodeName(state()).constData(), 0500) == 0);
        }
        const QString folder = state();
        const QString autostart = entry();
        // The object is built inside the child, so all its file access happens as the other user.
        // Check macros would record a failure only in the child, so the outcome is folded into one
        // bool.
        QVERIFY(holdsAsOtherUser([&] {
            ArmedRecordFiles files(folder, autostart);
            std::optional<ArmedRecord> read;
            // Equality stands for the wrong outcome here: a record where the folder was planted,
            // or none where it is their own. The read has to come first, as it fills `read`.
            if (files.read(read) || read.has_value() == planted) return false;
            const std::optional<QString> why = files.whyUnchangeable();
            const bool saysWhy = why && why->contains(folder) && why->contains(qt_error_string(EACCES));
            const auto fault = files.keep(record);
            // In the planted folder keep() must fail and whyUnchangeable() must stay empty. In
            // their own folder keep() must succeed, given the very record already on disk, while
            // the reason names the folder and the system's text for EACCES.
            return planted ? fault && !why : !fault && saysWhy;
        }));
        QCOMPARE(contentsOf(path), before);
    }

    // A folder made beforehand, open to all, is closed to others at the next confirmation.
    void folderClosedToOthers() {
        QVERIFY(QDir().mkpath(state()));
        // With 0755 others can look but not write, so the folder is accepted and tightened; the
        // user's own folder at 0777 is refused in folderSomeoneElseCanChange.
        QVERIFY(::chmod(QFile::encodeName(state()).constData(), 0755) == 0);
        ArmedRecordFiles files(state(), entry());
        QVERIFY(!files.keep(armedFor(QStringLiteral("a"), 7)));
        QCOMPARE(modeOf(state()), mode_t(0700));
    }

    // Keeps two records in turn, differing in title and hour, and expects to read back the second
    // alone.
    void laterConfirmationReplacesTheRecord() {
        ArmedRecordFiles files(state(), entry());
        QVERIFY(!files.keep(armedFor(QStringLiteral("はじめ"), 7)));
        QVERIFY(!files.keep(armedFor(QStringLiteral("つぎ"), 9)));
        std::optional<ArmedRecord> read;
        QVERIFY(!files.read(read));
        QVERIFY(read);
        QCOMPARE(read->message.TitleText, QStringLiteral("つぎ"));
        QCOMPARE(read->schedule.ZH, qint16(9));
        // Nothing of the replacement is left beside the record.
        QCOMPARE(QDir(state()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("armed.twl")});
    }

    // After forgetting, a read must find nothing and report no fault, as on a first start.
    void forgettingTakesTheAutostartEntryWithIt() {
        ArmedRecordFiles files(state(), entry());
        QVERIFY(!files.keep(armedFor(QStringLiteral("a"), 7)));
        files.forget();
        QVERIFY(!QFile::exists(files.path()));
        QVERIFY(!QFile::exists(entry()));
        std::optional<ArmedRecord> read;
        QVERIFY(!files.read(read));
        QVERIFY(!read);
        files.forget();  // nothing kept: nothing to do
    }

    // An autostart entry the user made for the program stays as they wrote it.
    void usersOwnAutostartEntryStays() {
        QVERIFY(QDir().mkpath(QFileInfo(entry()).absolutePath()));
        // The Exec line carries arguments, so this text differs from Autostart::entryText(); both
        // keep() and forget() have to leave such a file alone.
        const QByteArray own = "[Desktop Entry]\nType=Application\nName=Tellwick\nExec=tellwick -style fusion\n";
        {
            // The inner block closes the file, so its bytes are written out before keep() looks at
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
        // A plain file in the way stops root as well, whereas taking away write permission would
        // not.
        QFile blocker(QFileInfo(entry()).absolutePath());  // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ArmedRecordFiles files(state(), entry());
        // Failing to write the entry is not a fault of keep(), unlike failing to write the record,
        // which unwritableFolderIsReported covers.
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
        QCOMPARE(fault->kind, ArmedRecordFault::Kind::FileFailed);
        QVERIFY2(fault->text.contains(state()), qPrintable(fault->text));
        // The record is what matters here: without it, no entry may appear.
        QVERIFY(!QFile::exists(entry()));
    }

    // A damaged record is reported, then kept under a name of its own, byte for byte.
    void damagedRecordMovedAside() {
        ArmedRecordFiles files(state(), entry());
        QVERIFY(!files.keep(armedFor(QStringLiteral("a"), 7)));
        QByteArray damaged = contentsOf(files.path());
        // Cutting the last ten bytes must be reported as damage to the schedule, not as a failure
        // to read the file.
        damaged.chop(10);
        {
            // Rewriting the file in place keeps its owner and its mode of 0600, so the read gets
            // as far as the damaged bytes.
            QFile file(files.path());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
        }
        std::optional<ArmedRecord> read;
        const auto fault = files.read(read);
        QVERIFY(fault);
        QVERIFY(!read);
        QCOMPARE(fault->kind, ArmedRecordFault::Kind::ScheduleDamaged);

        const std::optional<QString> aside = files.moveAside();
        QVERIFY(aside);
        QCOMPARE(QFileInfo(*aside).absolutePath(), state());
        QCOMPARE(contentsOf(*aside), damaged);
        QVERIFY(!QFile::exists(files.path()));
        QVERIFY(!QFile::exists(entry()));
        // With the damaged file out of the way, the next read starts clean, and the same damage is
        // not reported again.
        QVERIFY(!files.read(read));
        QVERIFY(!read);

        // A second damaged record does not take the first one's place.
        QVERIFY(!files.keep(armedFor(QStringLiteral("b"), 7)));
        QFile::resize(files.path(), 100);
        // Without the `!`, this expects a fault: the record was just set to a length of 100 bytes.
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
        // Opening a pipe for reading normally waits until someone opens it for writing, and here
        // nobody does.
        QVERIFY(::mkfifo(QFile::encodeName(files.path()).constData(), 0600) == 0);
        QElapsedTimer timer;
        timer.start();
        std::optional<ArmedRecord> read;
        const auto fault = files.read(read);
        // An open that waited for a writer would not get this far at all; the limit of five
        // seconds catches shorter delays.
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(fault);
        QVERIFY2(fault->text.contains(QStringLiteral("通常のファイルではありません")),
                 qPrintable(fault->text));
        // Moving aside has to work for something that is not a regular file too, or the pipe would
        // keep its place.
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
        QTest::newRow("empty") << QByteArray() << QByteArray()
                               << home + QStringLiteral("/.local/state/tellwick/armed.twl")
                               << home + QStringLiteral("/.config/autostart/tellwick.desktop");
        // The XDG base directory rules accept absolute paths only, so a relative value gives the
        // same folders as an empty one.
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
        // An unset variable reads as empty and is put back as empty, which the "empty" row shows
        // to mean the default folders.
        const QByteArray oldState = qgetenv("XDG_STATE_HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_STATE_HOME", stateHome);
        qputenv("XDG_CONFIG_HOME", configHome);
        // The environment is restored before the paths are asked for, so forThisUser() has to
        // settle them here and not look them up later. Restoring first also keeps a failing check
        // from leaving the test values behind.
        const ArmedRecordFiles files = ArmedRecordFiles::forThisUser();
        qputenv("XDG_STATE_HOME", oldState);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QCOMPARE(files.path(), record);
        QCOMPARE(files.autostartEntry(), autostart);
    }
};

// Runs without a graphical application, so no display is needed. The include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ArmedRecordFilesTest)
#include "test_armed_record_files.moc"
