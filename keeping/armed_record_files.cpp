#include "keeping/armed_record_files.h"

#include "core/armed_moment.h"
#include "core/regular_file.h"
#include "keeping/armed_record_files_system.h"
#include "keeping/own_file_replacement.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace tw {
namespace {

const QString kRecordName = QStringLiteral("armed.twl");

ArmedRecordFault fileFault(const QString& text) {
    return {ArmedRecordFault::Kind::FileFailed, text};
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

}  // namespace

ArmedRecordFiles::ArmedRecordFiles(QString folder, QString autostartEntry)
    : folder_(std::move(folder)), autostart_(std::move(autostartEntry)) {}

ArmedRecordFiles ArmedRecordFiles::forThisUser() {
    return ArmedRecordFiles(native::recordFolderForThisUser(), Autostart::entryForThisUser());
}

QString ArmedRecordFiles::path() const {
    return folder_ + u'/' + kRecordName;
}

std::optional<ArmedRecordFault> ArmedRecordFiles::keep(const ArmedRecord& record) {
    if (auto fault = native::makeRecordFolder(folder_)) return fileFault(*fault);
    auto fault = replaceOwnFile(
        path(), [&record](SaveFileReplacement& file) { return replaceArmedRecord(file, record); });
    if (fault) {
        // The record stays as it was. Where it already brings back this very message, as
        // after the message was armed again at start, nothing is lost for the next start.
        std::optional<ArmedRecord> there;
        if (read(there) || !there || !bringsBack(*there, record)) return fault;
        std::fprintf(stderr, "tellwick: %s: %s; the record there already keeps this message\n",
                     qPrintable(path()), qPrintable(fault->text));
    }
    // The message is kept all the same; only the next login will not start the program.
    if (auto entryFault = autostart_.keep()) {
        std::fprintf(stderr, "tellwick: %s: %s\n", qPrintable(autostart_.entry()),
                     qPrintable(*entryFault));
    }
    return std::nullopt;
}

void ArmedRecordFiles::forget() {
    // The way back at login goes first: once the record is gone, nothing of it is left.
    autostart_.forget();
    // Nothing is removed from a folder someone else can change: the file there is not ours.
    if (!native::recordFolderDistrust(folder_)) QFile::remove(path());
}

std::optional<ArmedRecordFault> ArmedRecordFiles::read(std::optional<ArmedRecord>& record) {
    record.reset();
    const QFileInfo folder(folder_);
    if (!folder.exists() && !folder.isSymLink()) return std::nullopt;
    // A record someone else could have put there is not offered at all.
    if (auto distrust = native::recordFolderDistrust(folder_)) {
        std::fprintf(stderr,
                     "tellwick: %s: not a folder of this user's alone, so no armed message is "
                     "read from it (%s)\n",
                     qPrintable(folder_), qPrintable(*distrust));
        return std::nullopt;
    }
    const bool link = native::isLink(path());
    if (!link && !QFileInfo::exists(path())) return std::nullopt;
    if (link) return fileFault(QStringLiteral("ファイルではなく、シンボリックリンクです。"));
    // Whatever lies there when it is opened is checked: a pipe never holds the start up.
    QFile file;
    if (auto fault = openRegularFile(path(), file)) {
        return fileFault(QStringLiteral("ファイルを開けません（%1）。").arg(fault->text));
    }
    if (auto distrust = native::recordDistrust(file)) return fileFault(*distrust);
    ArmedRecord read;
    if (auto fault = readArmedRecord(file, read)) return fault;
    record = std::move(read);
    return std::nullopt;
}

std::optional<QString> ArmedRecordFiles::whyUnchangeable() const {
    if (!QFileInfo::exists(path()) || native::recordFolderDistrust(folder_)) return std::nullopt;
    // Replacing and removing the record both write into its folder.
    if (auto cause = native::whyUnwritable(folder_)) {
        return QStringLiteral("フォルダー %1 に書き込めません（%2）").arg(folder_, *cause);
    }
    return std::nullopt;
}

std::optional<QString> ArmedRecordFiles::moveAside() {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = folder_ + QStringLiteral("/armed-damaged-%1.twl").arg(stamp);
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = folder_ + QStringLiteral("/armed-damaged-%1-%2.twl").arg(stamp).arg(n);
    }
    if (!native::renameFile(path(), aside)) return std::nullopt;
    autostart_.forget();
    return aside;
}

}  // namespace tw
