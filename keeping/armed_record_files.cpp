#include "keeping/armed_record_files.h"

#include "core/armed_moment.h"
#include "core/own_folder.h"
#include "core/regular_file.h"
#include "core/replacing_file.h"
#include "core/save_file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <ctime>

namespace tw {
namespace {

const QString kRecordName = QStringLiteral("armed.twl");
const QByteArray kOwnEntryMark = QByteArrayLiteral("X-Tellwick-Armed=true");

ArmedRecordFault fileFault(const QString& text) {
    return {ArmedRecordFault::Kind::FileFailed, text};
}

QString folderFrom(const char* variable, const QString& fallback) {
    const QString set = qEnvironmentVariable(variable);
    // A relative path in these variables is to be ignored, as the XDG base directories say.
    return QDir::isAbsolutePath(set) ? set : QDir::homePath() + fallback;
}

// The rename that replaced a file reaches the disk only with its folder.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The state folder, made with its parents where missing, is trusted with the message only
// when no one else can change what is in it: another user's folder, or one they may write
// to, could hand a message of theirs to the next start, or take the record's place with a
// link. Others are then shut out of it altogether.
std::optional<ArmedRecordFault> ownFolder(const QString& folder) {
    if (auto fault = makeFolders(folder)) return fileFault(*fault);
    if (auto distrust = folderDistrust(folder, OthersMay::ReadAndEnter)) {
        return fileFault(*distrust +
                         QStringLiteral("記録は、このユーザーだけが変えられるフォルダーにしか置きません。"));
    }
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    // A folder that is private already is left alone: it may not be changeable at all.
    if (fd < 0 || ::fstat(fd, &info) != 0 ||
        ((info.st_mode & 077) != 0 && ::fchmod(fd, S_IRWXU) != 0)) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        return fileFault(QStringLiteral("フォルダー %1 の許可を変えられません（%2）。")
                             .arg(folder, qt_error_string(error)));
    }
    ::close(fd);
    return std::nullopt;
}

bool sameMessage(const PListRec& a, const PListRec& b) {
    return a.Files == b.Files && a.TitleText == b.TitleText && a.ForName == b.ForName &&
           a.FromName == b.FromName;
}

// Whether `there` brings back the message of `wanted` at its moment.
bool bringsBack(const ArmedRecord& there, const ArmedRecord& wanted) {
    return sameMessage(there.message, wanted.message) && there.runBegun == wanted.runBegun &&
           sameKeptMoment(there.schedule, wanted.schedule);
}

// Whether the record read from `file` may be trusted: the user's own, and no one else may
// write to it. It is no link, as it was opened without following one.
std::optional<ArmedRecordFault> recordDistrust(const QFile& file) {
    struct stat info {};
    if (::fstat(file.handle(), &info) != 0) {
        return fileFault(QStringLiteral("ファイルを調べられません（%1）。").arg(qt_error_string(errno)));
    }
    if (info.st_uid != ::getuid()) {
        return fileFault(
            QStringLiteral("ファイルは、ほかのユーザー（UID %1）のものです。").arg(info.st_uid));
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return fileFault(QStringLiteral("ファイルには、ほかのユーザーも書き込めます。"));
    }
    return std::nullopt;
}

// What a replacement of the autostart entry killed before its rename leaves beside it: a
// temporary file of its name with six letters or digits, the user's own, holding our entry
// or the start of it, and older than a replacement under way could be.
void removeEntryLeftovers(const QString& entry) {
    constexpr time_t kLeftoverAgeSeconds = 60;
    const QFileInfo entryInfo(entry);
    const QDir dir = entryInfo.absoluteDir();
    const QString entryName = entryInfo.fileName();
    const QByteArray own = ArmedRecordFiles::autostartText();
    const time_t now = ::time(nullptr);
    const QStringList names = dir.entryList({entryName + QStringLiteral(".??????")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isReplacementLeftoverName(name, entryName)) continue;
        const QString path = dir.filePath(name);
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::getuid()) continue;
        if (now - info.st_mtime <= kLeftoverAgeSeconds) continue;
        QFile leftover;
        if (openRegularFile(path, leftover)) continue;
        if (!own.startsWith(leftover.read(own.size() + 1))) continue;
        ::unlink(QFile::encodeName(path).constData());
    }
}

// Writes a file readable by the user alone through the whole-file replacement of a save.
template <typename Write>
std::optional<ArmedRecordFault> replaceOwnFile(const QString& path, Write write) {
    SaveFileReplacement file(path);
    if (!file.open() || !file.restrictToOwner()) {
        const QString cause = file.errorString();
        file.cancel();
        return fileFault(QStringLiteral("ファイル %1 を作れません（%2）。").arg(path, cause));
    }
    if (auto fault = write(file)) return fault;
    syncFolder(QFileInfo(path).absolutePath());
    return std::nullopt;
}

bool isOwnEntry(const QString& path) {
    QFile file;
    if (openRegularFile(path, file)) return false;
    constexpr qint64 kLongestEntry = qint64{64} * 1024;
    return file.read(kLongestEntry).contains(kOwnEntryMark);
}

}  // namespace

ArmedRecordFiles::ArmedRecordFiles(QString stateFolder, QString autostartEntry)
    : stateFolder_(std::move(stateFolder)), autostartEntry_(std::move(autostartEntry)) {}

ArmedRecordFiles ArmedRecordFiles::forThisUser() {
    return ArmedRecordFiles(
        folderFrom("XDG_STATE_HOME", QStringLiteral("/.local/state")) + QStringLiteral("/tellwick"),
        folderFrom("XDG_CONFIG_HOME", QStringLiteral("/.config")) +
            QStringLiteral("/autostart/tellwick.desktop"));
}

QString ArmedRecordFiles::path() const {
    return stateFolder_ + u'/' + kRecordName;
}

QByteArray ArmedRecordFiles::autostartText() {
    return QByteArrayLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Tellwick\n"
               "Comment=Wait again for the message that was set to play\n"
               "Comment[ja]=再生を待っていたメッセージを、もう一度待機します\n"
               "Icon=tellwick\n"
               "Exec=tellwick\n"
               "TryExec=tellwick\n"
               "Terminal=false\n"
               "NoDisplay=true\n") +
           kOwnEntryMark + '\n';
}

std::optional<ArmedRecordFault> ArmedRecordFiles::keep(const ArmedRecord& record) {
    if (auto fault = ownFolder(stateFolder_)) return fault;
    auto fault = replaceOwnFile(path(), [&record](SaveFileReplacement& file) {
        return replaceArmedRecord(file, record);
    });
    if (fault) {
        // The record stays as it was. Where it already brings back this very message, as
        // after the message was armed again at start, nothing is lost for the next start.
        std::optional<ArmedRecord> there;
        if (read(there) || !there || !bringsBack(*there, record)) return fault;
        std::fprintf(stderr, "tellwick: %s: %s; the record there already keeps this message\n",
                     qPrintable(path()), qPrintable(fault->text));
    }
    // The message is kept all the same; only the next login will not start the program.
    if (auto entryFault = keepAutostartEntry()) {
        std::fprintf(stderr, "tellwick: %s: %s\n", qPrintable(autostartEntry_),
                     qPrintable(entryFault->text));
    }
    return std::nullopt;
}

std::optional<ArmedRecordFault> ArmedRecordFiles::keepAutostartEntry() {
    // An entry of the user's own starts the program at login already.
    if (QFileInfo::exists(autostartEntry_) && !isOwnEntry(autostartEntry_)) return std::nullopt;
    if (auto fault = makeFolders(QFileInfo(autostartEntry_).absolutePath())) {
        return fileFault(*fault);
    }
    removeEntryLeftovers(autostartEntry_);
    return replaceOwnFile(autostartEntry_, [](SaveFileReplacement& file) {
        std::optional<ArmedRecordFault> fault;
        if (auto written = replaceContents(file, autostartText())) {
            fault = fileFault(describe(*written));
        }
        return fault;
    });
}

void ArmedRecordFiles::forget() {
    // The way back at login goes first: once the record is gone, nothing of it is left.
    forgetAutostartEntry();
    // Nothing is removed from a folder someone else can change: the file there is not ours.
    if (!folderDistrust(stateFolder_, OthersMay::ReadAndEnter)) QFile::remove(path());
}

void ArmedRecordFiles::forgetAutostartEntry() {
    if (isOwnEntry(autostartEntry_)) QFile::remove(autostartEntry_);
    removeEntryLeftovers(autostartEntry_);
}

std::optional<ArmedRecordFault> ArmedRecordFiles::read(std::optional<ArmedRecord>& record) {
    record.reset();
    const QFileInfo folder(stateFolder_);
    if (!folder.exists() && !folder.isSymLink()) return std::nullopt;
    // A record someone else could have put there is not offered at all.
    if (auto distrust = folderDistrust(stateFolder_, OthersMay::ReadAndEnter)) {
        std::fprintf(stderr,
                     "tellwick: %s: not a folder of this user's alone, so no armed message is "
                     "read from it (%s)\n",
                     qPrintable(stateFolder_), qPrintable(*distrust));
        return std::nullopt;
    }
    const QFileInfo info(path());
    if (!info.exists() && !info.isSymLink()) return std::nullopt;
    if (info.isSymLink()) {
        return fileFault(QStringLiteral("ファイルではなく、シンボリックリンクです。"));
    }
    // Whatever lies there when it is opened is checked: a pipe never holds the start up.
    QFile file;
    if (auto fault = openRegularFile(path(), file)) {
        return fileFault(QStringLiteral("ファイルを開けません（%1）。").arg(fault->text));
    }
    if (auto distrust = recordDistrust(file)) return distrust;
    ArmedRecord read;
    if (auto fault = readArmedRecord(file, read)) return fault;
    record = std::move(read);
    return std::nullopt;
}

std::optional<QString> ArmedRecordFiles::whyUnchangeable() const {
    const QFileInfo info(path());
    if (!info.exists() || folderDistrust(stateFolder_, OthersMay::ReadAndEnter)) return std::nullopt;
    // Replacing and removing the record both write into its folder.
    if (::faccessat(AT_FDCWD, QFile::encodeName(stateFolder_).constData(), W_OK, AT_EACCESS) == 0) {
        return std::nullopt;
    }
    return QStringLiteral("フォルダー %1 に書き込めません（%2）")
        .arg(stateFolder_, qt_error_string(errno));
}

std::optional<QString> ArmedRecordFiles::moveAside() {
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stateFolder_ + QStringLiteral("/armed-damaged-%1.twl").arg(stamp);
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = stateFolder_ + QStringLiteral("/armed-damaged-%1-%2.twl").arg(stamp).arg(n);
    }
    // rename(2) itself: QFile would copy the file where it cannot rename it, and block on a
    // pipe left in the record's place.
    if (::rename(QFile::encodeName(path()).constData(), QFile::encodeName(aside).constData()) != 0) {
        return std::nullopt;
    }
    forgetAutostartEntry();
    return aside;
}

}  // namespace tw
