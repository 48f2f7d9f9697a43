#pragma once

#include "platform/sound_device.h"

#include <QString>

#include <memory>

namespace tw {

namespace audio {
class AudioOutput;
}

// The wave-audio device `Snd` on real sound files. Open reads the header alone, so the length
// is there as soon as Open returns and a file opened only for its length never reaches the
// sound server; Play brings the sound output in, and the samples are decoded while they play.
// Failures never reach the caller: a file that cannot be opened has length 0, and without a sound
// output everything goes on in silence. Each failure leaves one line on standard error.
class WaveAudioDevice final : public SoundDevice {
public:
    // Plays through this platform's sound output.
    WaveAudioDevice();
    // Plays through the given output instead.
    explicit WaveAudioDevice(std::unique_ptr<audio::AudioOutput> output);
    ~WaveAudioDevice() override;
    WaveAudioDevice(const WaveAudioDevice&) = delete;
    WaveAudioDevice& operator=(const WaveAudioDevice&) = delete;

    void close() override;
    void setFileName(const QString& path) override;
    void open() override;
    void play() override;
    qint32 length() const override { return length_; }
    SoundFault fault() const override;
    bool sounding() const override;

private:
    std::unique_ptr<audio::AudioOutput> output_;
    QString fileName_;
    qint32 length_ = 0;
    bool opened_ = false;
    bool fileFailed_ = false;
};

}  // namespace tw
