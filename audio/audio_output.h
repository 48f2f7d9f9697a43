#pragma once

#include "audio/audio_file.h"
#include "platform/sound_device.h"

#include <memory>

namespace tw::audio {

// Where decoded sound goes. The device keeps to this so that another platform's output can
// take the place of PulseAudio's. An output never throws and never reports to its caller: when
// it cannot sound, it says why on standard error once and stays silent.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Takes the file just opened; nothing sounds until start(). Whatever was loaded before is
    // dropped without being heard. Cheap: a file may be loaded for its length alone.
    virtual void load(std::unique_ptr<AudioFile> file) = 0;
    // Sounds the loaded file from its beginning and returns as soon as the sound is on its way;
    // it then goes on by itself to the end of the file. Nothing happens when nothing is loaded.
    virtual void start() = 0;
    // Releases the loaded file. When only the last moments of the file are still to be heard,
    // they are let out first, in a bounded time (about 300 ms at most); otherwise the sound
    // stops at once. Harmless when nothing is loaded.
    virtual void stop() = 0;
    // What kept the file last loaded from being heard so far (None before any trouble, and
    // again at the next load()). May be asked at any time; the answer can change while the
    // file sounds, when the server ends its stream.
    virtual SoundFault fault() const = 0;
    // Whether what start() sent out is still to be heard: the file still playing, or its last
    // moments in the server's buffers. False once they have been heard, when a fault ended the
    // sound, and when nothing was started. An output that cannot tell says false.
    virtual bool sounding() const { return false; }
};

// The output for this platform.
std::unique_ptr<AudioOutput> makeSystemAudioOutput();

}  // namespace tw::audio
