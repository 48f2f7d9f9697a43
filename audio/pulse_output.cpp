#include "audio/pulse_output.h"

#include "audio/audio_report.h"

#include <QFile>
#include <QFileInfo>

#include <pulse/error.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <limits>

namespace tw::audio {

namespace {

using std::chrono::duration_cast;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How much the server asks for at a time. Each request wakes the main loop's thread, which
// otherwise sleeps, and so does the server's note that it has done with a block of the data:
// one block of the shared pool (64 KiB, less its header) goes in each write, so the notes come
// about 3 times a second for 16-bit stereo at 48 kHz whatever the request. A request of two
// blocks is answered in two writes at one wake: 1.5 requests a second instead of 3. It is held
// below what two blocks carry, so that it is answered at once even when the server asks for a
// little more than the least: 640 ms of 16-bit stereo, 320 ms of float stereo at 48 kHz.
constexpr milliseconds kRequestAtLeast{680};
constexpr uint32_t kLargestRequest = 120 * 1024;
// What of a request may wait for the next one rather than take a second block now. Every byte
// the server asks for must reach it, or that much of the sound is lost when the queue runs
// dry; a remainder this small is given with the next request, long before the queue does.
constexpr size_t kCarriedAtMost = size_t{8} * 1024;
// The latency the stream asks of the sink. The sink mixes once per latency: the shortest it can
// do would keep the server busy hundreds of times a second for one stream, and a long one
// would make a Close wait that long for the tail of its file.
constexpr milliseconds kSinkLatency{100};
// What the server keeps queued for the stream is two requests and twice the sink's latency:
// the server gives the sink half of what is left after two requests
// (PA_STREAM_ADJUST_LATENCY), so this asks for kSinkLatency, and leaves 200 ms and more in
// hand when the server asks, against a late answer on a busy machine. A Close still stops the
// sound at once: the stream goes, and what it had queued with it. At most this much:
constexpr milliseconds kQueuedAhead = 2 * kRequestAtLeast + 2 * kSinkLatency;
// What Play itself decodes and queues before it uncorks the stream.
constexpr milliseconds kFirstFill{60};
// A Close with no more than this still to be heard lets the tail out instead of cutting it.
constexpr milliseconds kTailWorthKeeping{250};
// The longest a Close may take while it lets a tail out.
constexpr milliseconds kCloseLimit{300};
// How long a Close waits to learn where playback is.
constexpr milliseconds kTimingLimit{50};
// A server that accepts a stream but never answers must not hold the window up for long.
constexpr milliseconds kStreamSetupLimit{1000};
// How long streams made ahead wait for a Play before they are given back to the server: after
// the first Open of a list, the time for a run's preparation pass to reach its play pass; for
// the next file of a play pass, until just past the end of the sound before it. An idle
// program holds no stream, so that the server can let the sound card sleep. And how many
// formats may wait at once before the oldest format's stream goes.
constexpr milliseconds kSpareUnusedLife{2000};
constexpr milliseconds kSpareAfterSound{500};
// How long before the end of a file's sound the stream of the file after it is made: time
// enough for the server to answer on a busy machine, and a stream held for no longer.
constexpr milliseconds kNextSpareAhead{500};
constexpr std::size_t kMostSpares = 4;
// The longest wait, once the server has taken the last data, for what is still in its buffers
// to be heard before the stream is given back.
constexpr milliseconds kLatencyWaitLimit{500};
// A stream the server asks nothing of for this long while it should be playing has stopped:
// the server stands still, or someone else holds the stream. Well above the time between two
// requests, so that a busy machine is not taken for a stalled server.
constexpr milliseconds kStallLimit{2000};

pa_sample_format_t paFormatOf(AudioFile::Samples samples) {
    switch (samples) {
        case AudioFile::Samples::Int16:
            return PA_SAMPLE_S16NE;
        case AudioFile::Samples::Int32:
            return PA_SAMPLE_S32NE;
        case AudioFile::Samples::Float32:
            break;
    }
    return PA_SAMPLE_FLOAT32NE;
}

timeval timevalAt(steady_clock::time_point when) {
    timeval at{};
    pa_gettimeofday(&at);
    const auto ahead = duration_cast<microseconds>(when - steady_clock::now()).count();
    if (ahead > 0) pa_timeval_add(&at, static_cast<pa_usec_t>(ahead));
    return at;
}

uint32_t bytesFor(milliseconds time, const pa_sample_spec& sample) {
    return static_cast<uint32_t>(pa_usec_to_bytes(
        static_cast<pa_usec_t>(duration_cast<microseconds>(time).count()), &sample));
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

// A message is played to the room and is the whole point of the program, so it is "music":
// an "event" stream is a short alert, which desktops put under the alert volume and mute
// with the alert sounds.
Proplist streamProperties(const QString& path) {
    Proplist list(pa_proplist_new());
    pa_proplist_sets(list.get(), PA_PROP_MEDIA_ROLE, "music");
    pa_proplist_sets(list.get(), PA_PROP_MEDIA_NAME,
                     QFileInfo(path).fileName().toUtf8().constData());
    pa_proplist_sets(list.get(), PA_PROP_MEDIA_FILENAME, QFile::encodeName(path).constData());
    pa_proplist_sets(list.get(), PA_PROP_MEDIA_ICON_NAME, "tellwick");
    return list;
}

QString streamError(pa_stream* stream) {
    return QString::fromUtf8(pa_strerror(pa_context_errno(pa_stream_get_context(stream))));
}

}  // namespace

std::unique_ptr<AudioOutput> makeSystemAudioOutput() {
    return std::make_unique<PulseOutput>();
}

PulseOutput::PulseOutput() : connection_(PulseConnection::shared()) {
    // Connected from the start, in the background, so that neither the first Open nor the
    // first Play waits for the handshake.
    const Lock lock(*connection_);
    connection_->whenReady(lock, [this] {
        // Files opened while the connection was being made: the stream for the first of them,
        // which the first Open would have made.
        if (opened_.empty() || !opened_.front().format) return;
        prepareSpare(*opened_.front().format, opened_.front().path);
        keepSparesUntil(steady_clock::now() + kSpareUnusedLife);
    });
    connection_->connectAhead(lock);
}

PulseOutput::~PulseOutput() {
    const Lock lock(*connection_);
    connection_->whenReady(lock, {});
    dropStream();
    dropSpares();
    file_.reset();
}

void PulseOutput::load(std::unique_ptr<AudioFile> file) {
    const Lock lock(*connection_);
    dropStream();
    file_ = std::move(file);
    fault_ = SoundFault::None;
    playedBefore_ = false;
    if (!file_) return;
    if (startedSinceLoad_) opened_.clear();
    startedSinceLoad_ = false;
    const std::optional<Format> format = formatOf(*file_);
    opened_.push_back({file_->path(), format});
    // A file opened for its length alone never has a stream of its own. The one for a Play
    // that may follow the first Open (a preview, a play pass after its preparation) is made
    // meanwhile, in the background, so that Play need not wait for the server; the other
    // files of a list get theirs shortly before the file ahead of them ends.
    connection_->connectAhead(lock);
    if (opened_.size() == 1 && format) {
        prepareSpare(*format, file_->path());
        keepSparesUntil(steady_clock::now() + kSpareUnusedLife);
    }
}

void PulseOutput::start() {
    const Lock lock(*connection_);
    if (!file_) return;
    const std::optional<Listed> next = nextInList();
    if (playedBefore_) {
        // Playing again starts from the beginning: a fresh stream on the rewound file.
        dropStream();
        if (!file_->rewind()) {
            reportFileProblem(file_->path(), QStringLiteral("cannot go back to its beginning"));
            fault_ = SoundFault::File;
            file_.reset();
            return;
        }
    }
    playedBefore_ = true;
    if (!makeStream(lock)) {
        file_.reset();
        return;
    }
    forget(pa_stream_cork(stream_, 0, nullptr, nullptr));
    started_ = true;
    startedAt_ = steady_clock::now();
    // The first request comes once the server has played what it asked for at first.
    watchUntil(startedAt_ + kQueuedAhead + kStallLimit);
    // The next file of the list will find a stream of its format waiting.
    if (next) {
        nextSpare_ = *next;
        pa_mainloop_api* api = connection_->api();
        const timeval when = timevalAt(startedAt_ + soundDuration() - kNextSpareAhead);
        nextSpareTimer_ = api->time_new(api, &when, onNextSpareDue, this);
    }
}

std::optional<PulseOutput::Listed> PulseOutput::nextInList() {
    // Several Opens in a row are a list opened for its lengths, the last of them the file now
    // played; a play pass then plays the list in that order. Anything else (a preview, a list
    // changed on the way) leaves what follows unknown.
    if (opened_.size() > 1) {
        list_.assign(opened_.begin(), opened_.end() - 1);
        nextInList_ = 0;
    }
    startedSinceLoad_ = true;
    if (nextInList_ >= list_.size() || list_[nextInList_].path != file_->path()) {
        list_.clear();
        nextInList_ = 0;
        return std::nullopt;
    }
    ++nextInList_;
    if (nextInList_ >= list_.size() || !list_[nextInList_].format) return std::nullopt;
    return list_[nextInList_];
}

void PulseOutput::onNextSpareDue(pa_mainloop_api* api, pa_time_event* event,
                                 const struct timeval*, void* output) {
    auto* self = static_cast<PulseOutput*>(output);
    api->time_free(event);
    self->nextSpareTimer_ = nullptr;
    if (!self->nextSpare_.format) return;
    self->prepareSpare(*self->nextSpare_.format, self->nextSpare_.path);
    self->keepSparesUntil(self->startedAt_ + self->soundDuration() + kSpareAfterSound);
}

void PulseOutput::stop() {
    const Lock lock(*connection_);
    if (stream_ != nullptr) {
        closeStarted_ = steady_clock::now();
        // From here on the stream takes no more data from the file, whatever the server asks.
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        dropTopUp();
        if (started_ && streamIsReady() && nearTheEnd(lock)) letTailOut(lock);
        dropStream();
    }
    file_.reset();
}

bool PulseOutput::sounding() const {
    const Lock lock(*connection_);
    // A stream the server ended stays in hand, with its fault, and sounds no more.
    return started_ && stream_ != nullptr && fault_ != SoundFault::Output;
}

std::optional<PulseOutput::Format> PulseOutput::formatOf(const AudioFile& file) {
    Format format;
    // The server converts to the sink's format and rate itself.
    format.sample.format = paFormatOf(file.samples());
    format.sample.rate = static_cast<uint32_t>(file.sampleRate());
    format.sample.channels = static_cast<uint8_t>(std::min(file.channels(), 255));
    if (file.channels() > int(PA_CHANNELS_MAX) || !pa_sample_spec_valid(&format.sample)) {
        return std::nullopt;
    }
    if (pa_channel_map_init_auto(&format.map, format.sample.channels, PA_CHANNEL_MAP_DEFAULT) ==
        nullptr) {
        pa_channel_map_init_extend(&format.map, format.sample.channels, PA_CHANNEL_MAP_WAVEEX);
    }
    return format;
}

bool PulseOutput::Format::operator==(const Format& other) const {
    return pa_sample_spec_equal(&sample, &other.sample) != 0 &&
           pa_channel_map_equal(&map, &other.map) != 0;
}

pa_stream* PulseOutput::connectCorked(pa_context* context, const Format& format,
                                      const QString& path) {
    pa_stream* stream = pa_stream_new_with_proplist(context, nullptr, &format.sample, &format.map,
                                                    streamProperties(path).get());
    if (stream == nullptr) return nullptr;
    pa_stream_set_state_callback(stream, onStateChange, this);
    pa_buffer_attr buffer{};
    buffer.maxlength = std::numeric_limits<uint32_t>::max();
    const auto frame = static_cast<uint32_t>(pa_frame_size(&format.sample));
    buffer.minreq = std::min(bytesFor(kRequestAtLeast, format.sample),
                             kLargestRequest / frame * frame);
    buffer.tlength = 2 * buffer.minreq + 2 * bytesFor(kSinkLatency, format.sample);
    // Without prebuf 0 a file shorter than the default prebuffer would never start.
    buffer.prebuf = 0;
    buffer.fragsize = std::numeric_limits<uint32_t>::max();
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(stream, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_unref(stream);
        return nullptr;
    }
    return stream;
}

bool PulseOutput::makeStream(const Lock& lock) {
    pa_context* context = connection_->readyContext(lock);
    if (context == nullptr) {
        fault_ = SoundFault::Output;
        return false;
    }
    format_ = formatOf(*file_);
    if (!format_) {
        reportFileProblem(file_->path(), QStringLiteral("the sound output cannot play %1 channels "
                                                        "at %2 Hz; no sound")
                                             .arg(file_->channels())
                                             .arg(file_->sampleRate()));
        fault_ = SoundFault::File;
        return false;
    }

    framesQueued_ = 0;
    endOfFile_ = false;
    started_ = false;
    wasReady_ = false;
    stream_ = takeSpare(*format_);
    if (stream_ != nullptr) {
        forget(pa_stream_proplist_update(stream_, PA_UPDATE_REPLACE,
                                         streamProperties(file_->path()).get(), nullptr, nullptr));
    } else {
        stream_ = connectCorked(context, *format_, file_->path());
    }
    if (stream_ == nullptr) {
        reportOutputProblem(
            QStringLiteral("cannot open a stream for \"%1\" (%2); no sound")
                .arg(file_->path(), QString::fromUtf8(pa_strerror(pa_context_errno(context)))));
        fault_ = SoundFault::Output;
        return false;
    }
    pa_stream_set_write_callback(stream_, onWriteRequest, this);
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
    wasReady_ = true;
    // The server has asked for the first data with its answer. The file's beginning is at the
    // server before the stream is uncorked; the rest of what it asked for is decoded on the
    // main loop's thread once Play has returned, so that Play does not wait for it.
    const size_t writable = pa_stream_writable_size(stream_);
    if (writable != static_cast<size_t>(-1)) {
        queueFromFile(std::min<size_t>(writable, bytesFor(kFirstFill, format_->sample)));
        pa_mainloop_api* api = connection_->api();
        topUp_ = api->defer_new(api, onTopUp, this);
    }
    return true;
}

void PulseOutput::prepareSpare(const Format& format, const QString& path) {
    pa_context* context = connection_->contextIfReady();
    if (context == nullptr) return;
    const auto same = std::find_if(spares_.begin(), spares_.end(),
                                   [&](const auto& spare) { return spare->format == format; });
    if (same != spares_.end()) {
        if (PA_STREAM_IS_GOOD(pa_stream_get_state((*same)->stream))) return;
        dropSpare(same->get());
    }
    if (spares_.size() >= kMostSpares) dropSpare(spares_.front().get());
    auto spare = std::make_unique<Spare>();
    spare->format = format;
    spare->stream = connectCorked(context, format, path);
    if (spare->stream == nullptr) return;
    pa_stream_set_state_callback(spare->stream, onSpareStateChange, this);
    spares_.push_back(std::move(spare));
}

void PulseOutput::keepSparesUntil(steady_clock::time_point until) {
    // Only the time is noted: restarting the timer at every Open would wake the main loop's
    // thread each time. The timer, once set, looks at the time when it rings.
    sparesKeptUntil_ = until;
    if (spares_.empty()) return;
    // A timer set further out is brought forward, so that a spare made at an Open goes as
    // soon after the Play's sound as the Play asks.
    if (sparesExpiry_ != nullptr && sparesExpiryAt_ <= until) return;
    pa_mainloop_api* api = connection_->api();
    const timeval when = timevalAt(until);
    if (sparesExpiry_ != nullptr) {
        api->time_restart(sparesExpiry_, &when);
    } else {
        sparesExpiry_ = api->time_new(api, &when, onSparesExpired, this);
    }
    sparesExpiryAt_ = until;
}

void PulseOutput::dropSpares() {
    while (!spares_.empty()) dropSpare(spares_.front().get());
    if (sparesExpiry_ != nullptr) connection_->api()->time_free(sparesExpiry_);
    sparesExpiry_ = nullptr;
}

pa_stream* PulseOutput::takeSpare(const Format& format) {
    const auto same = std::find_if(spares_.begin(), spares_.end(),
                                   [&](const auto& spare) { return spare->format == format; });
    if (same == spares_.end()) return nullptr;
    Spare* spare = same->get();
    pa_stream* stream = nullptr;
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(spare->stream))) {
        stream = spare->stream;
        spare->stream = nullptr;
        pa_stream_set_state_callback(stream, onStateChange, this);
    }
    dropSpare(spare);
    return stream;
}

void PulseOutput::dropSpare(Spare* spare) {
    if (spare->stream != nullptr) {
        pa_stream_set_state_callback(spare->stream, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(spare->stream))) {
            pa_stream_disconnect(spare->stream);
        }
        pa_stream_unref(spare->stream);
    }
    std::erase_if(spares_, [spare](const auto& held) { return held.get() == spare; });
}

void PulseOutput::onSpareStateChange(pa_stream*, void* output) {
    static_cast<PulseOutput*>(output)->connection_->wake();
}

void PulseOutput::onSparesExpired(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                                  void* output) {
    auto* self = static_cast<PulseOutput*>(output);
    if (steady_clock::now() < self->sparesKeptUntil_) {
        const timeval when = timevalAt(self->sparesKeptUntil_);
        api->time_restart(event, &when);
        self->sparesExpiryAt_ = self->sparesKeptUntil_;
        return;
    }
    self->dropSpares();
}

void PulseOutput::onTopUp(pa_mainloop_api*, pa_defer_event*, void* output) {
    auto* self = static_cast<PulseOutput*>(output);
    self->dropTopUp();
    const size_t writable = pa_stream_writable_size(self->stream_);
    if (writable != static_cast<size_t>(-1)) self->queueFromFile(writable);
}

void PulseOutput::dropTopUp() {
    if (topUp_ != nullptr) connection_->api()->defer_free(topUp_);
    topUp_ = nullptr;
}

void PulseOutput::dropStream() {
    dropTopUp();
    forget(pending_);
    pending_ = nullptr;
    pa_mainloop_api* api = connection_->api();
    if (releaseTimer_ != nullptr) api->time_free(releaseTimer_);
    releaseTimer_ = nullptr;
    if (watchdog_ != nullptr) api->time_free(watchdog_);
    watchdog_ = nullptr;
    if (nextSpareTimer_ != nullptr) api->time_free(nextSpareTimer_);
    nextSpareTimer_ = nullptr;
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
    // No more write requests will be answered, so the rest of the file goes to the server now;
    // the stream then drains, waits out the server's latency and goes by itself.
    if (!endOfFile_) {
        const qint64 frames = file_->sampleRate() * (kCloseLimit.count() + 50) / 1000;
        queueFromFile(static_cast<size_t>(frames * file_->bytesPerFrame()));
    }
    if (!endOfFile_) return;
    connection_->waitFor(
        lock, [this] { return stream_ == nullptr || !streamIsReady(); },
        duration_cast<microseconds>(deadline - steady_clock::now()));
}

void PulseOutput::queueFromFile(size_t bytes, size_t carried) {
    const auto frameBytes = static_cast<size_t>(file_->bytesPerFrame());
    bool first = true;
    while (!endOfFile_ && bytes >= frameBytes && (first || bytes > carried)) {
        first = false;
        void* data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || data == nullptr) return;
        const qint64 wanted = qint64(size / frameBytes);
        const qint64 got = wanted > 0 ? file_->read(data, wanted) : 0;
        if (got <= 0) {
            pa_stream_cancel_write(stream_);
            reachedTheEnd();
            return;
        }
        const size_t written = size_t(got) * frameBytes;
        if (pa_stream_write(stream_, data, written, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        framesQueued_ += got;
        bytes -= std::min(bytes, written);
        if (got < wanted) reachedTheEnd();
    }
}

void PulseOutput::reachedTheEnd() {
    endOfFile_ = true;
    // The header promised more: the file was cut or could not be read further, and the rest of
    // the message is silence that must not pass for a message played.
    if (framesQueued_ < file_->frames()) {
        const QString error = file_->readError();
        reportFileProblem(file_->path(),
                          QStringLiteral("only %1 of its %2 frames could be read%3; the rest "
                                         "is not heard")
                              .arg(framesQueued_)
                              .arg(file_->frames())
                              .arg(error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(error)));
        fault_ = SoundFault::File;
    }
    // Once the server has taken the last of it, the stream is given back.
    forget(pending_);
    pending_ = pa_stream_drain(stream_, onDrained, this);
    if (started_) watchUntil(steady_clock::now() + stillToHearByClock() + kStallLimit);
}

void PulseOutput::onDrained(pa_stream* stream, int success, void* output) {
    auto* self = static_cast<PulseOutput*>(output);
    self->donePending();
    if (success == 0 || self->stream_ != stream) return;
    // What the server has not sounded yet is in its buffers: learn how much, and wait that out.
    self->pending_ = pa_stream_update_timing_info(stream, onTimedForRelease, self);
}

void PulseOutput::onTimedForRelease(pa_stream* stream, int success, void* output) {
    auto* self = static_cast<PulseOutput*>(output);
    self->donePending();
    if (self->stream_ != stream) return;
    microseconds rest = success != 0 ? self->stillToHear() : microseconds{0};
    rest = std::clamp(rest, microseconds{0}, duration_cast<microseconds>(kLatencyWaitLimit));
    pa_mainloop_api* api = self->connection_->api();
    const timeval when = timevalAt(steady_clock::now() + rest);
    if (self->releaseTimer_ != nullptr) api->time_free(self->releaseTimer_);
    self->releaseTimer_ = api->time_new(api, &when, onReleaseDue, self);
}

void PulseOutput::onReleaseDue(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                               void* output) {
    auto* self = static_cast<PulseOutput*>(output);
    api->time_free(event);
    self->releaseTimer_ = nullptr;
    // The file stays loaded: its length stands, and a Play sounds it again on a new stream.
    self->dropStream();
    self->connection_->wake();
}

void PulseOutput::donePending() {
    // Called from the operation's own callback, which must not cancel it.
    if (pending_ != nullptr) pa_operation_unref(pending_);
    pending_ = nullptr;
}

void PulseOutput::watchUntil(steady_clock::time_point deadline) {
    pa_mainloop_api* api = connection_->api();
    const timeval when = timevalAt(deadline);
    if (watchdog_ != nullptr) {
        api->time_restart(watchdog_, &when);
    } else {
        watchdog_ = api->time_new(api, &when, onStalled, this);
    }
}

void PulseOutput::onStalled(pa_mainloop_api* api, pa_time_event* event, const struct timeval*,
                            void* output) {
    auto* self = static_cast<PulseOutput*>(output);
    api->time_free(event);
    self->watchdog_ = nullptr;
    if (self->stream_ == nullptr) return;
    reportOutputProblem(QStringLiteral("the sound of \"%1\" has not moved on for more than %2 s "
                                       "(the sound server stands still or the stream is held); "
                                       "given up")
                            .arg(self->file_->path())
                            .arg(duration_cast<std::chrono::seconds>(kStallLimit).count()));
    self->fault_ = SoundFault::Output;
    self->dropStream();
    self->connection_->wake();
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
        // Said once: an ended stream is not also a stalled one.
        if (self->watchdog_ != nullptr) self->connection_->api()->time_free(self->watchdog_);
        self->watchdog_ = nullptr;
    }
    if (state == PA_STREAM_READY) self->wasReady_ = true;
    self->connection_->wake();
}

void PulseOutput::onWriteRequest(pa_stream*, size_t bytes, void* output) {
    auto* self = static_cast<PulseOutput*>(output);
    // The server asks only as it plays: a request is the sign that the sound moves on.
    if (self->started_ && self->watchdog_ != nullptr) {
        self->watchUntil(steady_clock::now() + kStallLimit);
    }
    // The server asks for what is missing once: all of it is given, now or, for a small
    // remainder over one block, with the next request.
    self->queueFromFile(bytes, kCarriedAtMost);
}

std::chrono::microseconds PulseOutput::soundDuration() const {
    const qint64 frames = endOfFile_ ? framesQueued_ : std::max(framesQueued_, file_->frames());
    return microseconds(file_->framesToUsec(frames));
}

std::chrono::microseconds PulseOutput::stillToHearByClock() const {
    return soundDuration() - duration_cast<microseconds>(steady_clock::now() - startedAt_);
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
