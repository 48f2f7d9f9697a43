#pragma once

#include "platform/sound_device.h"

namespace tw {

// Placeholder for the real device.
class WaveAudioDevice final : public SoundDevice {
public:
    void close() override {}
    void setFileName(const QString&) override {}
    void open() override {}
    void play() override {}
    qint32 length() const override { return 0; }
};

}  // namespace tw
