/*
 * Writes and removes the desktop entry that starts the program at login. Whose entry it is gets
 * decided by content: entryText() ends with a marker line, and isOwnEntry() looks for that marker
 * before keep() or forget() touches the file. keep() makes the folders, clears old temporary files
 * and then replaces the entry as a whole. forget() removes the entry and clears the same temporary
 * files, whoever owns the entry itself.
 */
#include "keeping/autostart.h"

#include "core/own_folder.h"
#include "core/regular_file.h"
#include "core/replacing_file.h"
#include "keeping/own_file_replacement.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ctime>

namespace tw {
namespace {

const QByteArray kOwnEntryMark = QByteArrayLiteral("X-Tellwick-Armed=true");

// What a replacement of the autostart entry killed before its rename leaves beside it: a
// temporary file of its name with six letters or digits, the user's own, holding our entry
// or the start of it, and older than a replacement under way could be.
void removeEntryLeftovers(const QString& entry) {
    constexpr time_t kLeftoverAgeSeconds = 60;
    const QFileInfo entryInfo(entry);
    const QDir dir = entryInfo.absoluteDir();
    const QString entryName = entryInfo.fileName();
    const QByteArray own = Autostart::entryText();
    const time_t now = ::time(nullptr);
    const QStringList names = dir.entryList({entryName + QStringLiteral(".??????")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isReplacementLeftoverName(name, entryName)) continue;
        const QString path = dir.filePath(name);
        struct stat info {};
        // lstat describes a link itself and not its target, so a link fails the regular-file test
        // below and stays.
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::getuid()) continue;
        // Exactly 60 seconds old is still too young; 61 is old enough.
        if (now - info.st_mtime <= kLeftoverAgeSeconds) continue;
        QFile leftover;
        if (openRegularFile(path, leftover)) continue;
        // One byte more than our entry is asked for, so a file that goes on after the whole entry
        // is no prefix of it and stays. An empty file or a cut-off entry is a prefix and goes.
        if (!own.startsWith(leftover.read(own.size() + 1))) continue;
        ::unlink(QFile::encodeName(path).constData());
    }
}

// openRegularFile() gives a fault when it cannot open the file, so an entry that cannot be opened
// counts as someone else's and is neither replaced nor removed. The marker counts only within the
// first 64 KiB.
bool isOwnEntry(const QString& path) {
    QFile file;
    if (openRegularFile(path, file)) return false;
    constexpr qint64 kLongestEntry = qint64{64} * 1024;
    return file.read(kLongestEntry).contains(kOwnEntryMark);
}

}  // namespace

QString Autostart::entryForThisUser() {
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")) +
           QStringLiteral("/autostart/tellwick.desktop");
}

QByteArray Autostart::entryText() {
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

std::optional<QString> Autostart::keep() const {
    // An entry of the user's own starts the program at login already.
    if (QFileInfo::exists(entry_) && !isOwnEntry(entry_)) return std::nullopt;
    if (auto fault = makeFolders(QFileInfo(entry_).absolutePath())) return fault;
    removeEntryLeftovers(entry_);
    auto fault = replaceOwnFile(entry_, [](SaveFileReplacement& file) {
        std::optional<ArmedRecordFault> written;
        if (auto replaced = replaceContents(file, entryText())) {
            written = ArmedRecordFault{ArmedRecordFault::Kind::FileFailed, describe(*replaced)};
        }
        return written;
    });
    if (fault) return fault->text;
    return std::nullopt;
}

void Autostart::forget() const {
    if (isOwnEntry(entry_)) QFile::remove(entry_);
    removeEntryLeftovers(entry_);
}

}  // namespace tw
