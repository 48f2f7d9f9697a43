#include "app/system_sound.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace tw {
namespace {

// What the sound module gives: a new sound device, which the caller owns.
using MakeSoundDevice = SoundDevice* (*)();

std::unique_ptr<SoundDevice> loadSoundModule(QString& error) {
    QLibrary module(soundModulePath(QCoreApplication::applicationDirPath()));
    // Never unloaded: the device's code lives in it.
    const auto make =
        reinterpret_cast<MakeSoundDevice>(module.resolve("tellwick_make_sound_device"));
    if (make == nullptr) {
        error = module.errorString();
        return nullptr;
    }
    return std::unique_ptr<SoundDevice>(make());
}

}  // namespace

// An installed program never looks in a build folder, which someone else may own by then.
QString soundModulePath(const QString& programFolder) {
    const QString buildFolder = QStringLiteral(TELLWICK_BUILD_FOLDER);
    if (programFolder == buildFolder || programFolder.startsWith(buildFolder + u'/')) {
        return QStringLiteral(TELLWICK_BUILT_SOUND_MODULE);
    }
    return QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(TELLWICK_SOUND_MODULE)));
}

std::unique_ptr<DeferredSoundDevice> makeSystemSound() {
    return std::make_unique<DeferredSoundDevice>(loadSoundModule);
}

}  // namespace tw
