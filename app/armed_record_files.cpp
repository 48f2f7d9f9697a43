#include "app/armed_record_files.h"

#include "core/regular_file.h"
#include "playlist/save_file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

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

// A folder the user alone may enter, made with its parents where missing.
std::optional<ArmedRecordFault> ownFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        return fileFault(QStringLiteral("フォルダー %1 を作れません。").arg(folder));
    }
    if (::chmod(QFile::encodeName(folder).constData(), S_IRWXU) != 0) {
        return fileFault(QStringLiteral("フォルダー %1 の許可を変えられません（%2）。")
                             .arg(folder, qt_error_string(errno)));
    }
    return std::nullopt;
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
    if (fault) return fault;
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
    const QString folder = QFileInfo(autostartEntry_).absolutePath();
    if (!QDir().mkpath(folder)) {
        return fileFault(QStringLiteral("フォルダー %1 を作れません。").arg(folder));
    }
    return replaceOwnFile(autostartEntry_, [](SaveFileReplacement& file) {
        std::optional<ArmedRecordFault> fault;
        if (auto written = replaceContents(file, autostartText())) {
            fault = fileFault(describe(*written));
        }
        return fault;
    });
}

void ArmedRecordFiles::forget() {
    QFile::remove(path());
    forgetAutostartEntry();
}

void ArmedRecordFiles::forgetAutostartEntry() {
    if (isOwnEntry(autostartEntry_)) QFile::remove(autostartEntry_);
}

std::optional<ArmedRecordFault> ArmedRecordFiles::read(std::optional<ArmedRecord>& record) {
    record.reset();
    const QFileInfo info(path());
    if (!info.exists() && !info.isSymLink()) return std::nullopt;
    // Whatever lies there when it is opened is checked: a pipe never holds the start up.
    QFile file;
    if (auto fault = openRegularFile(path(), file)) {
        return fileFault(QStringLiteral("ファイルを開けません（%1）。").arg(fault->text));
    }
    ArmedRecord read;
    if (auto fault = readArmedRecord(file, read)) return fault;
    record = std::move(read);
    return std::nullopt;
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
