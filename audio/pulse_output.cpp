#include "audio/pulse_output.h"

#include "audio/audio_report.h"

#include <pulse/error.h>
#include <pulse/operation.h>

#include <algorithm>
#include <limits>

namespace tw::audio {

namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// What the server keeps queued for a stream, and how much it asks for at a time. Each request
// wakes the main loop's thread; these keep it to about 20 wake-ups a second, with plenty in
// hand against a late answer, while the device's latency stays short.
constexpr milliseconds kQueuedAhead{100};
constexpr milliseconds kRequestAtLeast{50};
// A Close with no more than this still to be heard lets the tail out instead of cutting it.
constexpr milliseconds kTailWorthKeeping{250};
// The longest a Close may take while it lets a tail out.
constexpr milliseconds kCloseLimit{300};
// How long a Close waits to learn where playback is.
constexpr milliseconds kTimingLimit{50};
// A server that accepts a stream but never answers must not hold the window up for long.
constexpr milliseconds kStreamSetupLimit{1000};

uint32_t bytesFor(milliseconds time, const pa_sample_spec& sampleSpec) {
    return static_cast<uint32_t>(pa_usec_to_bytes(
        static_cast<pa_usec_t>(duration_cast<microseconds>(time).count()), &sampleSpec));
}

struct Completion {
    PulseConnection* connection;
    bool done = false;
};

void onCompleted(pa_stream*, int, void* completion) {
    auto* c = static_cast<Completion*>(completion);
    c->done = true;
    c->connection->wake();
}

void forget(pa_operation* operation) {
    if (operation == nullptr) return;
    if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
    pa_operation_unref(operation);
}

QString streamError(pa_stream* stream) {
    return QString::fromUtf8(pa_strerror(pa_context_errno(pa_stream_get_context(stream))));
}

}  // namespace

std::unique_ptr<AudioOutput> makeSystemAudioOutput() {
    return std::make_unique<PulseOutput>();
}

PulseOutput::~PulseOutput() {
    if (connection_) {
        const Lock lock(*connection_);
        dropStream();
    }
    file_.reset();
}

void PulseOutput::load(std::unique_ptr<AudioFile> file) {
    if (connection_) {
        const Lock lock(*connection_);
        dropStream();
    }
    file_ = std::move(file);
    fault_ = SoundFault::None;
    if (!file_) return;
    if (!connection_) connection_ = PulseConnection::shared();
    const Lock lock(*connection_);
    if (!makeStream(lock)) file_.reset();
}

void PulseOutput::start() {
    if (!file_ || !connection_) return;
    const Lock lock(*connection_);
    if (started_) {
        // Playing again starts from the beginning: a fresh stream on the rewound file.
        dropStream();
        if (!file_->rewind()) {
            reportFileProblem(file_->path(), QStringLiteral("cannot go back to its beginning"));
            fault_ = SoundFault::File;
            file_.reset();
            return;
        }
        if (!makeStream(lock)) {
            file_.reset();
            return;
        }
    }
    if (!streamIsReady()) return;
    forget(pa_stream_cork(stream_, 0, nullptr, nullptr));
    started_ = true;
    startedAt_ = steady_clock::now();
}

void PulseOutput::stop() {
    if (connection_) {
        const Lock lock(*connection_);
        if (stream_ != nullptr) {
            closeStarted_ = steady_clock::now();
            // From here on the stream takes no more data from the file, whatever the server asks.
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            if (started_ && streamIsReady() && nearTheEnd(lock)) letTailOut(lock);
            dropStream();
        }
    }
    file_.reset();
}

bool PulseOutput::makeStream(const Lock& lock) {
    pa_context* context = connection_->readyContext(lock);
    if (context == nullptr) {
        fault_ = SoundFault::Output;
        return false;
    }

    pa_sample_spec sampleSpec{};
    sampleSpec.format = PA_SAMPLE_FLOAT32NE;
    sampleSpec.rate = static_cast<uint32_t>(file_->sampleRate());
    sampleSpec.channels = static_cast<uint8_t>(std::min(file_->channels(), 255));
    if (file_->channels() > int(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&sampleSpec)) {
        reportFileProblem(file_->path(), QStringLiteral("the sound output cannot play %1 channels "
                                                        "at %2 Hz; no sound")
                                             .arg(file_->channels())
                                             .arg(file_->sampleRate()));
        fault_ = SoundFault::File;
        return false;
    }
    pa_channel_map map{};
    if (pa_channel_map_init_auto(&map, sampleSpec.channels, PA_CHANNEL_MAP_DEFAULT) == nullptr) {
        pa_channel_map_init_extend(&map, sampleSpec.channels, PA_CHANNEL_MAP_WAVEEX);
    }

    const QByteArray name = file_->path().toUtf8();
    stream_ = pa_stream_new(context, name.constData(), &sampleSpec, &map);
    if (stream_ == nullptr) {
        reportOutputProblem(
            QStringLiteral("cannot make a stream for \"%1\" (%2); no sound")
                .arg(file_->path(), QString::fromUtf8(pa_strerror(pa_context_errno(context)))));
        fault_ = SoundFault::Output;
        return false;
    }
    framesQueued_ = 0;
    endOfFile_ = false;
    started_ = false;
    wasReady_ = false;
    pa_stream_set_state_callback(stream_, onStateChange, this);
    pa_stream_set_write_callback(stream_, onWriteRequest, this);

    pa_buffer_attr buffer{};
    buffer.maxlength = std::numeric_limits<uint32_t>::max();
    buffer.tlength = bytesFor(kQueuedAhead, sampleSpec);
    // Without prebuf 0 a file shorter than the default prebuffer would never start.
    buffer.prebuf = 0;
    buffer.minreq = bytesFor(kRequestAtLeast, sampleSpec);
    buffer.fragsize = std::numeric_limits<uint32_t>::max();
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream_, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        reportOutputProblem(QStringLiteral("cannot open a stream for \"%1\" (%2); no sound")
                                .arg(file_->path(), streamError(stream_)));
        fault_ = SoundFault::Output;
        dropStream();
        return false;
    }
    const bool settled = connection_->waitFor(
        lock,
        [this] {
            const pa_stream_state_t state = pa_stream_get_state(stream_);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        kStreamSetupLimit);
    if (!settled || !streamIsReady()) {
        reportOutputProblem(
            QStringLiteral("the sound server refused a stream for \"%1\" (%2); "
                           "no sound")
                .arg(file_->path(), settled ? streamError(stream_) : QStringLiteral("no answer")));
        fault_ = SoundFault::Output;
        dropStream();
        return false;
    }
    // Normally the server's first request has been answered by now; make sure of it, so that
    // start() finds the file's beginning waiting at the server.
    const size_t writable = pa_stream_writable_size(stream_);
    if (writable != static_cast<size_t>(-1)) queueFromFile(writable);
    return true;
}

void PulseOutput::dropStream() {
    if (stream_ != nullptr) {
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    framesQueued_ = 0;
    endOfFile_ = false;
    started_ = false;
}

bool PulseOutput::nearTheEnd(const Lock& lock) {
    // The wall clock says when the tail is still far off: the sound lags it, never leads.
    const auto sinceStart = duration_cast<microseconds>(steady_clock::now() - startedAt_);
    if (soundDuration() - sinceStart > kTailWorthKeeping) return false;
    // Close to the end, ask the server where playback really is.
    Completion timing{connection_.get()};
    pa_operation* updating = pa_stream_update_timing_info(stream_, onCompleted, &timing);
    connection_->waitFor(
        lock, [&] { return timing.done || !streamIsReady(); }, kTimingLimit);
    forget(updating);
    if (!streamIsReady()) return false;
    const microseconds rest = stillToHear();
    return rest.count() > 0 && rest <= kTailWorthKeeping;
}

void PulseOutput::letTailOut(const Lock& lock) {
    const auto deadline = closeStarted_ + kCloseLimit;
    const auto timeLeft = [deadline] {
        return duration_cast<microseconds>(deadline - steady_clock::now());
    };

    // No more write requests will be answered, so the rest of the file goes to the server now.
    if (!endOfFile_) {
        const qint64 frameBytes = qint64(file_->channels()) * qint64(sizeof(float));
        const qint64 frames = file_->sampleRate() * (kCloseLimit.count() + 50) / 1000;
        queueFromFile(static_cast<size_t>(frames * frameBytes));
    }

    Completion drain{connection_.get()};
    pa_operation* draining = pa_stream_drain(stream_, onCompleted, &drain);
    connection_->waitFor(
        lock, [&] { return drain.done || !streamIsReady(); }, timeLeft());
    forget(draining);
    if (!drain.done || !streamIsReady()) return;

    // The server has taken all of it; what it has not yet sounded is its latency. Wait that
    // out too, so that taking the stream away cannot cut the tail from the device's buffer.
    Completion timing{connection_.get()};
    pa_operation* updating = pa_stream_update_timing_info(stream_, onCompleted, &timing);
    connection_->waitFor(
        lock, [&] { return timing.done || !streamIsReady(); }, timeLeft());
    forget(updating);
    if (!streamIsReady()) return;
    const microseconds rest = std::min(stillToHear(), timeLeft());
    if (rest.count() > 0) connection_->sleep(lock, rest);
}

void PulseOutput::queueFromFile(size_t bytes) {
    const size_t frameBytes = size_t(file_->channels()) * sizeof(float);
    while (!endOfFile_ && bytes >= frameBytes) {
        void* data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || data == nullptr) return;
        const qint64 wanted = qint64(size / frameBytes);
        const qint64 got = wanted > 0 ? file_->read(static_cast<float*>(data), wanted) : 0;
        if (got <= 0) {
            pa_stream_cancel_write(stream_);
            endOfFile_ = true;
            return;
        }
        const size_t written = size_t(got) * frameBytes;
        if (pa_stream_write(stream_, data, written, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        framesQueued_ += got;
        bytes -= std::min(bytes, written);
        if (got < wanted) endOfFile_ = true;
    }
}

void PulseOutput::onStateChange(pa_stream* stream, void* output) {
    auto* self = static_cast<PulseOutput*>(output);
    // A stream is only ever ended by dropStream(), which first clears this callback: so an end
    // seen here came from the server. When the whole connection went, that is reported once,
    // for the connection.
    const pa_stream_state_t state = pa_stream_get_state(stream);
    pa_context* context = pa_stream_get_context(stream);
    if (self->wasReady_ && !PA_STREAM_IS_GOOD(state)) {
        self->fault_ = SoundFault::Output;
        if (PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) {
            reportOutputProblem(QStringLiteral("the sound server ended the stream of \"%1\" (%2)")
                                    .arg(self->file_->path(), streamError(stream)));
        }
    }
    if (state == PA_STREAM_READY) self->wasReady_ = true;
    self->connection_->wake();
}

void PulseOutput::onWriteRequest(pa_stream*, size_t bytes, void* output) {
    static_cast<PulseOutput*>(output)->queueFromFile(bytes);
}

std::chrono::microseconds PulseOutput::soundDuration() const {
    const qint64 frames = endOfFile_ ? framesQueued_ : std::max(framesQueued_, file_->frames());
    return microseconds(file_->framesToUsec(frames));
}

std::chrono::microseconds PulseOutput::stillToHear() const {
    pa_usec_t heard = 0;
    microseconds played{};
    if (pa_stream_get_time(stream_, &heard) == 0) {
        played = microseconds(static_cast<qint64>(heard));
    } else {
        played = duration_cast<microseconds>(steady_clock::now() - startedAt_);
    }
    return soundDuration() - played;
}

bool PulseOutput::streamIsReady() const {
    return stream_ != nullptr && pa_stream_get_state(stream_) == PA_STREAM_READY;
}

}  // namespace tw::audio
