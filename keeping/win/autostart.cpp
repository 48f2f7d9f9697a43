/*
 * Registers the running program in the user's Run key under the entry's name, and removes that
 * value again. keep() overwrites the value with the current program path on each call.
 */
#include "keeping/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace tw {
namespace {

// The user's Run key, in Qt's native notation.
const QString kRunKey =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");

}  // namespace

QString Autostart::entryForThisUser() {
    return QStringLiteral("Tellwick armed message");
}

// The quotes keep a path with spaces together as one program name.
QByteArray Autostart::entryText() {
    return (u'"' + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) + u'"')
        .toUtf8();
}

std::optional<QString> Autostart::keep() const {
    QSettings run(kRunKey, QSettings::NativeFormat);
    run.setValue(entry_, QString::fromUtf8(entryText()));
    // Writes the value out now, so that status() can tell of a failed write.
    run.sync();
    if (run.status() != QSettings::NoError) {
        return QStringLiteral("ログオン時の起動を登録できません。");
    }
    return std::nullopt;
}

void Autostart::forget() const {
    QSettings(kRunKey, QSettings::NativeFormat).remove(entry_);
}

}  // namespace tw
