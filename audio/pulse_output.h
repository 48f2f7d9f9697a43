#pragma once

#include "audio/audio_output.h"
#include "audio/pulse_connection.h"

#include <pulse/stream.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tw::audio {

// Sound output through PulseAudio's asynchronous API. Each Play gets a stream of its own: the
// start of the file is queued on a corked stream, which is then uncorked. So that Play need not
// wait for the server to make that stream, a corked stream is made ahead in the background and
// kept for a short while: for the first file of a list opened for its lengths (a thousand
// files opened make one such stream, not a thousand), and, while a play pass plays that list,
// for the next file, shortly before the end of the one playing. The last file has none made
// after it, and a stream made ahead is named after the file it is for. The file is
// decoded on the main loop's thread as the server asks for data, in its own sample format.
// Once the whole file has been heard its stream is given back, the file staying loaded: an idle
// program holds no stream, and the server can let the sound card sleep.
//
// The stream of the file in hand (the spares made ahead are not it):
//
//   no stream --start(): a spare or a new stream, the file's start queued--> corked
//   corked    --uncorked within the same start()-------------------------> playing
//   playing   --the last of the file queued (by a request, or by stop() in
//               the last of the sound), drain-----------------------------> draining
//   draining  --drained and the server's latency waited out---------------> no stream
//   playing   --stop() far from the end, load(), start() again-----------> no stream
//   playing,
//   draining  --no request from the server for the stall limit: Output----> no stream
//
// A stream the server ends on its own stays in hand, with the Output fault, until the next
// load(), start() or stop() drops it. A file that ends before the length its header gave has
// the File fault.
class PulseOutput final : public AudioOutput {
public:
    PulseOutput();
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    void load(std::unique_ptr<AudioFile> file) override;
    void start() override;
    void stop() override;
    SoundFault fault() const override { return fault_; }
    // True from start() until the stream is given back: the file's sound drained by the
    // server and its latency waited out.
    bool sounding() const override;

private:
    using Lock = PulseConnection::Lock;
    struct Format {
        pa_sample_spec sample{};  // sample format, rate and channels
        pa_channel_map map{};
        bool operator==(const Format& other) const;
    };

    // The stream format for the file, or nothing when the server cannot take it.
    static std::optional<Format> formatOf(const AudioFile& file);
    // A corked stream named after the file it is for.
    pa_stream* connectCorked(pa_context* context, const Format& format, const QString& path);
    bool makeStream(const Lock& lock);
    // A corked stream made ahead for a format, waiting for a Play of that format.
    struct Spare {
        Format format;
        pa_stream* stream = nullptr;
    };
    // With the lock held, or on the main loop's thread.
    void prepareSpare(const Format& format, const QString& path);
    void keepSparesUntil(std::chrono::steady_clock::time_point until);
    pa_stream* takeSpare(const Format& format);
    void dropSpare(Spare* spare);
    static void onSpareStateChange(pa_stream* stream, void* output);
    void dropSpares();
    // A file opened, with the format its stream takes (none when the server cannot take it).
    struct Listed {
        QString path;
        std::optional<Format> format;
    };
    // At start(): the file of the list that will follow the one now played, if any is known.
    std::optional<Listed> nextInList();
    static void onNextSpareDue(pa_mainloop_api* api, pa_time_event* event,
                               const struct timeval* when, void* output);
    static void onSparesExpired(pa_mainloop_api* api, pa_time_event* event,
                                const struct timeval* when, void* output);
    void dropStream();
    bool nearTheEnd(const Lock& lock);
    void letTailOut(const Lock& lock);
    // Decodes up to `bytes` of the file into the stream, in as many of the pool's blocks as it
    // takes; no second block is begun for `carried` bytes or fewer.
    void queueFromFile(size_t bytes, size_t carried = 0);
    void reachedTheEnd();
    static void onDrained(pa_stream* stream, int success, void* output);
    static void onTimedForRelease(pa_stream* stream, int success, void* output);
    static void onReleaseDue(pa_mainloop_api* api, pa_time_event* event,
                             const struct timeval* when, void* output);
    void donePending();
    void watchUntil(std::chrono::steady_clock::time_point deadline);
    static void onStalled(pa_mainloop_api* api, pa_time_event* event, const struct timeval* when,
                          void* output);
    std::chrono::microseconds stillToHearByClock() const;
    std::chrono::microseconds stillToHear() const;
    std::chrono::microseconds soundDuration() const;
    bool streamIsReady() const;
    static void onStateChange(pa_stream* stream, void* output);
    static void onWriteRequest(pa_stream* stream, size_t bytes, void* output);
    static void onTopUp(pa_mainloop_api* api, pa_defer_event* event, void* output);
    void dropTopUp();

    std::shared_ptr<PulseConnection> connection_;
    std::unique_ptr<AudioFile> file_;
    pa_stream* stream_ = nullptr;
    std::optional<Format> format_;
    std::vector<std::unique_ptr<Spare>> spares_;
    pa_time_event* sparesExpiry_ = nullptr;
    std::chrono::steady_clock::time_point sparesKeptUntil_;
    std::chrono::steady_clock::time_point sparesExpiryAt_;
    pa_defer_event* topUp_ = nullptr;
    // The drain of the last data, then the reading of the server's latency after it.
    pa_operation* pending_ = nullptr;
    pa_time_event* releaseTimer_ = nullptr;
    pa_time_event* watchdog_ = nullptr;
    // The files opened since the last start(), and the list a play pass goes through with the
    // place of the next file in it; the stream for that file is made shortly before the end
    // of the one playing.
    std::vector<Listed> opened_;
    bool startedSinceLoad_ = false;
    std::vector<Listed> list_;
    std::size_t nextInList_ = 0;
    Listed nextSpare_;
    pa_time_event* nextSpareTimer_ = nullptr;
    qint64 framesQueued_ = 0;
    bool endOfFile_ = false;
    bool started_ = false;
    bool playedBefore_ = false;
    bool wasReady_ = false;
    std::chrono::steady_clock::time_point startedAt_;
    std::chrono::steady_clock::time_point closeStarted_;
    // Set on the main loop's thread too, when the server ends the stream.
    std::atomic<SoundFault> fault_{SoundFault::None};
};

}  // namespace tw::audio
