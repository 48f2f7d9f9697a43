#include "app/system_sound.h"

#include "audio/wave_audio_device.h"

namespace tw {

// The Windows program is one file with its libraries built in: nothing is loaded later.
std::unique_ptr<DeferredSoundDevice> makeSystemSound() {
    return std::make_unique<DeferredSoundDevice>(
        [](QString& /*error*/) -> std::unique_ptr<SoundDevice> {
            return std::make_unique<WaveAudioDevice>();
        });
}

}  // namespace tw
