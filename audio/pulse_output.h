#pragma once

#include "audio/audio_output.h"
#include "audio/pulse_connection.h"

#include <pulse/stream.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace tw::audio {

// Sound output through PulseAudio's asynchronous API. Each file gets a stream of its own,
// made corked at load() with the start of the file already queued, so that start() only has to
// uncork it. The file is decoded on the main loop's thread as the server asks for data.
class PulseOutput final : public AudioOutput {
public:
    PulseOutput() = default;
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    void load(std::unique_ptr<AudioFile> file) override;
    void start() override;
    void stop() override;
    SoundFault fault() const override { return fault_; }

private:
    using Lock = PulseConnection::Lock;

    bool makeStream(const Lock& lock);
    void dropStream();
    bool nearTheEnd(const Lock& lock);
    void letTailOut(const Lock& lock);
    void queueFromFile(size_t bytes);
    std::chrono::microseconds stillToHear() const;
    std::chrono::microseconds soundDuration() const;
    bool streamIsReady() const;
    static void onStateChange(pa_stream* stream, void* output);
    static void onWriteRequest(pa_stream* stream, size_t bytes, void* output);

    std::shared_ptr<PulseConnection> connection_;
    std::unique_ptr<AudioFile> file_;
    pa_stream* stream_ = nullptr;
    qint64 framesQueued_ = 0;
    bool endOfFile_ = false;
    bool started_ = false;
    bool wasReady_ = false;
    std::chrono::steady_clock::time_point startedAt_;
    std::chrono::steady_clock::time_point closeStarted_;
    // Set on the main loop's thread too, when the server ends the stream.
    std::atomic<SoundFault> fault_{SoundFault::None};
};

}  // namespace tw::audio
