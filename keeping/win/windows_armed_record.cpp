/*
 * Keeps the armed message as one file in a folder, paired with a Run value that starts the program
 * at logon. keep() puts the file in place before it sets the value, and forget() takes both away.
 * read() tells a missing record from a damaged one, and moveAside() renames a record out of the
 * way so that the next read() finds none.
 */
#include "keeping/win/windows_armed_record.h"

#include "core/regular_file.h"
#include "core/save_file_replacement.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tw {
namespace {

const QString kRecordName = QStringLiteral("armed.twl");

ArmedRecordFault fileFault(const QString& text) {
    return {ArmedRecordFault::Kind::FileFailed, text};
}

}  // namespace

WindowsArmedRecord::WindowsArmedRecord(QString folder, QString runKey, QString runValue)
    : folder_(std::move(folder)), runKey_(std::move(runKey)), runValue_(std::move(runValue)) {}

WindowsArmedRecord WindowsArmedRecord::forThisUser() {
    // %LOCALAPPDATA% itself: the folder that Qt names after the program would hold a second
    // level of its own.
    const QString local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return WindowsArmedRecord(
        local + QStringLiteral("/Tellwick"),
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
        QStringLiteral("Tellwick armed message"));
}

QString WindowsArmedRecord::path() const {
    return folder_ + u'/' + kRecordName;
}

QString WindowsArmedRecord::startCommand() {
    return u'"' + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) + u'"';
}

std::optional<ArmedRecordFault> WindowsArmedRecord::keep(const ArmedRecord& record) {
    if (!QDir().mkpath(folder_)) {
        return fileFault(QStringLiteral("フォルダー %1 を作れません。").arg(folder_));
    }
    SaveFileReplacement file(path());
    // The cause is fetched before cancel(), so that it tells of the failed step and not of the
    // clean-up.
    if (!file.open() || !file.restrictToOwner()) {
        const QString cause = file.errorString();
        file.cancel();
        return fileFault(QStringLiteral("ファイル %1 を作れません（%2）。").arg(path(), cause));
    }
    // A fault here returns before the Run key is touched.
    if (auto fault = replaceArmedRecord(file, record)) return fault;
    QSettings run(runKey_, QSettings::NativeFormat);
    run.setValue(runValue_, startCommand());
    run.sync();
    if (run.status() != QSettings::NoError) {
        return fileFault(QStringLiteral("ログオン時の起動を登録できません。"));
    }
    return std::nullopt;
}

void WindowsArmedRecord::forget() {
    QFile::remove(path());
    QSettings(runKey_, QSettings::NativeFormat).remove(runValue_);
}

std::optional<ArmedRecordFault> WindowsArmedRecord::read(std::optional<ArmedRecord>& record) {
    // Emptied first, so that the caller never sees an earlier record after a fault or when no file
    // exists.
    record.reset();
    if (!QFileInfo::exists(path())) return std::nullopt;
    QFile file;
    if (auto fault = openRegularFile(path(), file)) {
        return fileFault(QStringLiteral("ファイルを開けません（%1）。").arg(fault->text));
    }
    // Filled apart from the caller's record, which is set only once the whole file has been read
    // without a fault.
    ArmedRecord read;
    if (auto fault = readArmedRecord(file, read)) return fault;
    record = std::move(read);
    return std::nullopt;
}

std::optional<QString> WindowsArmedRecord::moveAside() {
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = folder_ + QStringLiteral("/armed-damaged-%1.twl").arg(stamp);
    // Finds a name not yet taken: armed-damaged-20250102-030405.twl first, then the same with -2
    // and -3 before the extension, so damaged records from the same second do not collide.
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = folder_ + QStringLiteral("/armed-damaged-%1-%2.twl").arg(stamp).arg(n);
    }
    // When the rename fails the Run value stays as well, since the record is still in its place.
    if (!QFile::rename(path(), aside)) return std::nullopt;
    QSettings(runKey_, QSettings::NativeFormat).remove(runValue_);
    return aside;
}

}  // namespace tw
