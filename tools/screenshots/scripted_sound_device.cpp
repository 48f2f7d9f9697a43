/*
 * Plays nothing: setFileName() picks a path, open() looks up its length and close() sets that back
 * to 0.
 */
#include "tools/screenshots/scripted_sound_device.h"

#include <utility>

namespace tw::pictures {

ScriptedSoundDevice::ScriptedSoundDevice(QHash<QString, qint32> lengths)
    : lengths_(std::move(lengths)) {}

void ScriptedSoundDevice::close() {
    openLength_ = 0;
}

void ScriptedSoundDevice::setFileName(const QString& path) {
    chosen_ = path;
}

void ScriptedSoundDevice::open() {
    // A path that is not in the table opens with length 0.
    openLength_ = lengths_.value(chosen_, 0);
}

void ScriptedSoundDevice::play() {
    ++plays_;
}

qint32 ScriptedSoundDevice::length() const {
    return openLength_;
}

}  // namespace tw::pictures
