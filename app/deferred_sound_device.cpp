/*
 * Forwards sound calls to a real device that device() makes through the maker when a call first
 * needs one. The const queries and close() never make it; they answer for its absence instead.
 */
#include "app/deferred_sound_device.h"

#include <cstdio>
#include <utility>

namespace tw {

DeferredSoundDevice::DeferredSoundDevice(Maker make) : make_(std::move(make)) {}

DeferredSoundDevice::~DeferredSoundDevice() = default;

SoundDevice* DeferredSoundDevice::device() {
    if (!tried_) {
        // Set before the maker runs, so one failure is final: later calls get null with no second
        // attempt or message.
        tried_ = true;
        QString error;
        device_ = make_(error);
        if (!device_) {
            std::fprintf(stderr, "tellwick: no sound output: %s\n", qPrintable(error));
            std::fflush(stderr);
        }
    }
    return device_.get();
}

void DeferredSoundDevice::prepare() {
    device();
}

void DeferredSoundDevice::close() {
    unheard_ = false;
    // Nothing was ever opened while there was no device.
    if (device_) device_->close();
}

void DeferredSoundDevice::setFileName(const QString& path) {
    if (SoundDevice* real = device()) real->setFileName(path);
}

void DeferredSoundDevice::open() {
    unheard_ = false;
    if (SoundDevice* real = device()) real->open();
}

void DeferredSoundDevice::play() {
    if (SoundDevice* real = device()) {
        real->play();
    } else {
        // Without a device, fault() reports Output from here on, until the next open() or close()
        // clears the mark.
        unheard_ = true;
    }
}

qint32 DeferredSoundDevice::length() const {
    return device_ ? device_->length() : 0;
}

SoundFault DeferredSoundDevice::fault() const {
    if (device_) return device_->fault();
    return unheard_ ? SoundFault::Output : SoundFault::None;
}

bool DeferredSoundDevice::sounding() const {
    return device_ && device_->sounding();
}

}  // namespace tw
