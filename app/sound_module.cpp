// The sound module: the sound device with the libraries it plays through (libsndfile with its
// decoders, libpulse), which the program loads the first time it needs sound.
#include "audio/wave_audio_device.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT tw::SoundDevice* tellwick_make_sound_device() {
    return new tw::WaveAudioDevice();
}
