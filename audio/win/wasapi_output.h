#pragma once

#include "audio/audio_output.h"

#include <atomic>
#include <memory>
#include <thread>

namespace tw::audio {

// Sound output through the Windows audio engine (WASAPI), shared mode, event-driven. Each Play
// gets a stream of its own on the default output device, made on a thread of its own that
// decodes the file as the engine asks for more:
//
//   no stream --start(): the stream made, its buffer filled before it runs----> playing
//   playing   --the file played out, the engine's buffer empty---------------> no stream
//   playing   --stop() in the last of the sound: the rest played, bounded---> no stream
//   playing   --stop() far from the end, load(), start() again-------------> no stream
//
// A device that goes away or stops asking for sound ends the stream with the Output fault,
// which stays until the next load().
class WasapiOutput final : public AudioOutput {
public:
    WasapiOutput() = default;
    ~WasapiOutput() override;
    WasapiOutput(const WasapiOutput&) = delete;
    WasapiOutput& operator=(const WasapiOutput&) = delete;

    void load(std::unique_ptr<AudioFile> file) override;
    void start() override;
    void stop() override;
    SoundFault fault() const override { return fault_; }

private:
    struct Stream;
    // Ends the stream in hand: at once, or letting a short tail out first.
    void endStream(bool letTailOut);

    std::unique_ptr<AudioFile> file_;
    std::unique_ptr<Stream> stream_;
    std::thread thread_;
    bool playedBefore_ = false;
    // Set on the stream's thread too, when the device fails.
    std::atomic<SoundFault> fault_{SoundFault::None};
};

}  // namespace tw::audio
