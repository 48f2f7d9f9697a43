/*
 * Tracks whether a file is open, its length and whether opening it failed, and hands each file
 * that opens to the output, which does the playing.
 */
#include "audio/wave_audio_device.h"

#include "audio/audio_file.h"
#include "audio/audio_output.h"

namespace tw {

WaveAudioDevice::WaveAudioDevice() : WaveAudioDevice(audio::makeSystemAudioOutput()) {}

WaveAudioDevice::WaveAudioDevice(std::unique_ptr<audio::AudioOutput> output)
    : output_(std::move(output)) {}

WaveAudioDevice::~WaveAudioDevice() = default;

// Leaves fileName_ alone, because open() calls this first and then still needs the path.
void WaveAudioDevice::close() {
    output_->stop();
    length_ = 0;
    opened_ = false;
    fileFailed_ = false;
}

void WaveAudioDevice::setFileName(const QString& path) {
    fileName_ = path;
}

void WaveAudioDevice::open() {
    // The device holds one file at a time: opening another closes the first.
    close();
    std::unique_ptr<audio::AudioFile> file = audio::AudioFile::open(fileName_);
    // Set even when the file fails, since fault() reports None while this is false.
    opened_ = true;
    if (!file) {
        fileFailed_ = true;
        return;
    }
    // Has to come before the move, which leaves file null.
    length_ = file->lengthMs();
    output_->load(std::move(file));
}

void WaveAudioDevice::play() {
    output_->start();
}

SoundFault WaveAudioDevice::fault() const {
    if (!opened_) return SoundFault::None;
    // A file failure hides whatever fault the output holds.
    return fileFailed_ ? SoundFault::File : output_->fault();
}

bool WaveAudioDevice::sounding() const {
    return opened_ && !fileFailed_ && output_->sounding();
}

}  // namespace tw
