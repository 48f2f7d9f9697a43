/*
 * Imitates a sound device by tracking which file is chosen, open and playing. A chosen name takes
 * effect only at the next open(), and close() keeps the choice.
 */
#include "support/fake_sound_device.h"

namespace tw::test {

void FakeSoundDevice::close() {
    log << QStringLiteral("Close");
    isOpen_ = false;
    playing_ = false;
    open_.clear();
}

void FakeSoundDevice::setFileName(const QString& path) {
    log << QStringLiteral("FileName=") + path;
    chosen_ = path;
}

void FakeSoundDevice::open() {
    log << QStringLiteral("Open");
    isOpen_ = true;
    open_ = chosen_;
}

void FakeSoundDevice::play() {
    log << QStringLiteral("Play");
    // With nothing open, the command is logged but no playing starts.
    playing_ = isOpen_;
}

qint32 FakeSoundDevice::length() const {
    return isOpen_ && !unplayable.contains(open_) ? lengths.value(open_, 0) : 0;
}

SoundFault FakeSoundDevice::fault() const {
    if (!isOpen_) return SoundFault::None;
    // A bad file outranks a lost output, so File is reported when both apply.
    if (unplayable.contains(open_)) return SoundFault::File;
    return outputGone ? SoundFault::Output : SoundFault::None;
}

bool FakeSoundDevice::sounding() const {
    return playing_ && fault() == SoundFault::None && stillSounding && stillSounding();
}

}  // namespace tw::test
