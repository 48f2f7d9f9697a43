/*
 * Writes tone files of known length through libsndfile, records what a PulseAudio monitor source
 * carries, and works out from the recording which tones were heard, when and for how long. In a
 * check, MonitorRecorder::start connects and waits for samples, stop hands over a Recording,
 * findToneSegments cuts it into timed stretches of one tone, and matchSequence lays these against
 * the expected tones for SequenceResult to put into words. The recorder's samples are filled on
 * PulseAudio's loop thread, so the loop lock guards them while that thread runs. Tones travel as
 * indices into the caller's frequency list, with -1 for sound that fits none of them.
 */
#include "audio/tone_tools.h"

#include <QFile>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <optional>

namespace tw::tone {

// ---- Tone files ----

bool writeToneFile(const QString& path, int sfFormat, int sampleRate, int channels,
                   const Tone& tone, QString* error) {
    // Returns false so that each failure can be reported and returned in one statement; the text
    // is dropped when the caller passed no error string.
    const auto fail = [&](const QString& why) {
        if (error != nullptr) *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = sfFormat;
    // Checked before sf_open, so that a combination libsndfile cannot write leaves no file behind.
    if (sf_format_check(&info) == 0) return fail(QStringLiteral("format not writable"));
    SNDFILE* sf = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (sf == nullptr) return fail(QString::fromUtf8(sf_strerror(nullptr)));

    // Rounded to the nearest frame: 333 ms at 22050 Hz is 7342.65 frames and becomes 7343. A
    // length of 0 gives no frames, the loop below does not run, and the file holds a header
    // without sound.
    const sf_count_t frames = std::llround(tone.lengthMs * double(sampleRate) / 1000.0);
    const double step = 2.0 * std::numbers::pi * tone.frequencyHz / sampleRate;
    std::vector<float> chunk;
    bool ok = true;
    for (sf_count_t done = 0; done < frames && ok;) {
        const sf_count_t n = std::min<sf_count_t>(4096, frames - done);
        chunk.assign(size_t(n * channels), 0.0f);
        for (sf_count_t i = 0; i < n; ++i) {
            // The phase comes from the frame's place in the whole file, not in the chunk, so the
            // sine runs on without a jump where one chunk of 4096 frames meets the next.
            const auto value = float(tone.amplitude * std::sin(step * double(done + i)));
            // Frames are interleaved, and all channels carry the same value, so a mix down to mono
            // keeps the tone.
            for (int c = 0; c < channels; ++c) chunk[size_t(i * channels + c)] = value;
        }
        ok = sf_writef_float(sf, chunk.data(), n) == n;
        done += n;
    }
    // Read before sf_close, which frees the handle the message belongs to.
    const QString why = QString::fromUtf8(sf_strerror(sf));
    // The close stands first in the condition so that it also runs after a failed write. It can
    // fail by itself, as the last data and the header may be written only then.
    ok = (sf_close(sf) == 0) && ok;
    return ok ? true : fail(why);
}

// ---- Recording ----

double Recording::msAt(Clock::time_point moment) const {
    // Places a clock reading on the recording's own time line, where 0 is the first sample. A
    // moment before that comes out negative.
    return std::chrono::duration<double, std::milli>(moment - firstSample).count();
}

namespace {

constexpr int kRecordRate = 48000;

// Lives on the stack of waitFor, which frees the time event before returning, so that ring cannot
// reach an alarm that is gone.
struct Alarm {
    pa_threaded_mainloop* loop;
    bool rang = false;
};

// Runs on the loop thread with the loop locked, so setting the flag cannot slip in between the
// waiter's check and its wait.
void ring(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* alarm) {
    auto* a = static_cast<Alarm*>(alarm);
    a->rang = true;
    pa_threaded_mainloop_signal(a->loop, 0);
}

// With the loop locked: waits until done() or the time is up.
bool waitFor(pa_threaded_mainloop* loop, const std::function<bool()>& done,
             std::chrono::milliseconds limit) {
    Alarm alarm{loop};
    struct timeval when {};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, pa_usec_t(limit.count()) * 1000);
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    // Without this event a wait for something that does not come would have nothing to wake it.
    // The wait itself gives up the loop lock while it sleeps, which lets the callbacks run, and
    // each wake-up checks the condition anew.
    pa_time_event* event = api->time_new(api, &when, ring, &alarm);
    while (!done() && !alarm.rang) pa_threaded_mainloop_wait(loop);
    api->time_free(event);
    // Asked once more, so that a result arriving together with the alarm still counts as success.
    return done();
}

}  // namespace

// Shared between the caller's thread and the callbacks on the loop thread. Its address is handed
// to PulseAudio as user data, so it must stay in place until close() has taken the callbacks off.
struct MonitorRecorder::State {
    int fragmentMs;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::vector<float> samples;
    std::optional<Clock::time_point> firstSample;

    // Carries no news of its own: it wakes the waiting thread, which then reads the context state
    // itself.
    static void wake(pa_context*, void* state) {
        pa_threaded_mainloop_signal(static_cast<State*>(state)->loop, 0);
    }
    static void wakeStream(pa_stream*, void* state) {
        pa_threaded_mainloop_signal(static_cast<State*>(state)->loop, 0);
    }
    // Takes all fragments that are ready, then improves the estimate of when the first sample was
    // taken.
    static void onRead(pa_stream* s, size_t, void* userdata) {
        auto* state = static_cast<State*>(userdata);
        while (pa_stream_readable_size(s) > 0) {
            const void* data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(s, &data, &bytes) < 0 || bytes == 0) break;
            const size_t count = bytes / sizeof(float);
            // No data but a size above zero is a hole in the stream. It is filled with silence of
            // the same length, because a sample's index stands for its time and a skipped hole
            // would move all later sound forward.
            if (data == nullptr) {
                state->samples.insert(state->samples.end(), count, 0.0f);
            } else {
                const auto* first = static_cast<const float*>(data);
                state->samples.insert(state->samples.end(), first, first + count);
            }
            // Needed after a hole as well as after data, since the next peek would otherwise
            // return the same fragment.
            pa_stream_drop(s);
        }
        // The earliest moment the samples so far could have been complete: the least of these
        // over all deliveries is the closest to the truth.
        const auto sinceFirst = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(double(state->samples.size()) / kRecordRate));
        // For example, 4800 samples stand for 100 ms. Delivered at 130 ms they put the start at 30
        // ms; if 9600 samples are there at 225 ms, the start moves to 25 ms, and a later delivery
        // that was held up does not move it back.
        const Clock::time_point estimate = Clock::now() - sinceFirst;
        if (!state->firstSample || estimate < *state->firstSample) state->firstSample = estimate;
        pa_threaded_mainloop_signal(state->loop, 0);
    }

    // Takes down whatever start() had built, in reverse order, and does nothing when there is no
    // loop. That lets a failed start, stop() and the destructor all call it, one after another
    // too.
    void close() {
        if (loop == nullptr) return;
        pa_threaded_mainloop_lock(loop);
        if (stream != nullptr) {
            // Callbacks go first, so that the disconnect below does not call back into this state.
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            stream = nullptr;
        }
        if (context != nullptr) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        // Stopping waits for the loop thread to end, and that thread needs the lock to get there,
        // so the lock has to be released first.
        pa_threaded_mainloop_unlock(loop);
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
    }
};

MonitorRecorder::MonitorRecorder(int fragmentMs) : state_(std::make_unique<State>()) {
    state_->fragmentMs = fragmentMs;
}

MonitorRecorder::~MonitorRecorder() {
    state_->close();
}

// Returns true only once samples have arrived, so a sound played afterwards falls inside the
// recording. It can block for up to three seconds for the connection and as long again for the
// first samples.
bool MonitorRecorder::start(QString* error) {
    State& s = *state_;
    const auto fail = [&](const QString& why) {
        if (error != nullptr) *error = QStringLiteral("recorder: %1").arg(why);
        // close() takes the loop lock and then stops the loop, so each failure path below unlocks
        // before it calls fail.
        s.close();
        return false;
    };
    s.loop = pa_threaded_mainloop_new();
    if (s.loop == nullptr || pa_threaded_mainloop_start(s.loop) < 0) {
        // The thread is not running here, so the loop is freed directly and cleared, which leaves
        // close() nothing to do.
        if (s.loop != nullptr) pa_threaded_mainloop_free(s.loop);
        s.loop = nullptr;
        return fail(QStringLiteral("no main loop"));
    }
    pa_threaded_mainloop_lock(s.loop);
    s.context = pa_context_new(pa_threaded_mainloop_get_api(s.loop), "tone recorder");
    pa_context_set_state_callback(s.context, State::wake, &s);
    // With autospawn off, a missing server is reported as a failure instead of being started.
    if (pa_context_connect(s.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        pa_threaded_mainloop_unlock(s.loop);
        return fail(QStringLiteral("cannot connect"));
    }
    // The result is not needed: the state asked for afterwards tells ready from both a refusal and
    // a timeout.
    waitFor(
        s.loop,
        [&] {
            const auto st = pa_context_get_state(s.context);
            return st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st);
        },
        std::chrono::seconds(3));
    if (pa_context_get_state(s.context) != PA_CONTEXT_READY) {
        const QString why = QString::fromUtf8(pa_strerror(pa_context_errno(s.context)));
        pa_threaded_mainloop_unlock(s.loop);
        return fail(QStringLiteral("cannot connect (%1)").arg(why));
    }

    // With one channel the number of samples is also the number of frames, which the time estimate
    // in onRead relies on.
    const pa_sample_spec sampleSpec{PA_SAMPLE_FLOAT32NE, kRecordRate, 1};
    s.stream = pa_stream_new(s.context, "monitor", &sampleSpec, nullptr);
    pa_stream_set_state_callback(s.stream, State::wakeStream, &s);
    pa_stream_set_read_callback(s.stream, State::onRead, &s);
    pa_buffer_attr buffer{};
    buffer.maxlength = uint32_t(-1);
    // A fragment of 10 ms is 480 samples, or 1920 bytes. The fields set to -1 are left for the
    // server to choose.
    buffer.fragsize = uint32_t(pa_usec_to_bytes(pa_usec_t(s.fragmentMs) * 1000, &sampleSpec));
    buffer.tlength = buffer.prebuf = buffer.minreq = uint32_t(-1);
    // Names another source to record from; unset or empty means the monitor of the default sink.
    const char* env = std::getenv("TELLWICK_MONITOR");
    const QByteArray source =
        (env != nullptr && *env != '\0') ? QByteArray(env) : QByteArray("@DEFAULT_MONITOR@");
    if (pa_stream_connect_record(s.stream, source.constData(), &buffer, PA_STREAM_ADJUST_LATENCY) <
        0) {
        pa_threaded_mainloop_unlock(s.loop);
        return fail(QStringLiteral("cannot record %1").arg(QString::fromUtf8(source)));
    }
    const bool flowing = waitFor(
        s.loop, [&] { return !s.samples.empty(); }, std::chrono::seconds(3));
    const bool ready = pa_stream_get_state(s.stream) == PA_STREAM_READY;
    pa_threaded_mainloop_unlock(s.loop);
    if (!ready || !flowing) {
        return fail(QStringLiteral("no sound comes from %1").arg(QString::fromUtf8(source)));
    }
    return true;
}

// Hands over the samples and closes the connection. Without a running recording the result is
// empty but still carries the sample rate.
Recording MonitorRecorder::stop() {
    State& s = *state_;
    Recording result;
    result.sampleRate = kRecordRate;
    if (s.loop != nullptr) {
        pa_threaded_mainloop_lock(s.loop);
        // Done under the lock and before the move, so that no delivery appends to the vector while
        // it is handed over.
        if (s.stream != nullptr) pa_stream_set_read_callback(s.stream, nullptr, nullptr);
        result.samples = std::move(s.samples);
        // Every delivery comes at the earliest when its samples were mixed, and the sink mixes
        // one block ahead of time; the recorder's own request sets that block to one fragment.
        if (s.firstSample)
            result.firstSample = *s.firstSample + std::chrono::milliseconds(s.fragmentMs);
        pa_threaded_mainloop_unlock(s.loop);
    }
    s.close();
    // A moved-from vector has no promised content, so it is emptied explicitly; a later start()
    // would otherwise take leftovers for sound that is already flowing.
    s.samples.clear();
    s.firstSample.reset();
    return result;
}

// ---- Finding tones ----

namespace {

// Sample indices, with end one past the last loud sample.
struct Span {
    size_t begin;
    size_t end;
};

// Stretches where sound is above the threshold, with pauses shorter than maxQuiet inside.
std::vector<Span> soundingSpans(const std::vector<float>& x, float threshold, size_t maxQuiet) {
    std::vector<Span> spans;
    std::optional<Span> open;
    for (size_t n = 0; n < x.size(); ++n) {
        if (std::fabs(x[n]) < threshold) continue;
        // Measured from the last loud sample. If that was 99 and maxQuiet is 96, a loud sample at
        // 195 continues the stretch and one at 196 opens a new one.
        if (open && n - (open->end - 1) <= maxQuiet) {
            open->end = n + 1;
        } else {
            if (open) spans.push_back(*open);
            open = Span{n, n + 1};
        }
    }
    if (open) spans.push_back(*open);
    return spans;
}

// Splits one sounding stretch where the tone changes. The tone of each half period between
// zero crossings is judged by its length; short runs (clicks, the beat where two tones
// overlap) are not taken as a change of tone.
void splitByTone(const std::vector<float>& x, Span span, int rate,
                 const std::vector<double>& frequencies, float threshold,
                 std::vector<ToneSegment>& out) {
    // Half periods in a row that establish a tone: at least four, lasting at least 2 ms, so
    // that the glitches a lossy codec leaves at a hard cut do not pass for another tone.
    constexpr size_t kSteadyHalves = 4;
    const double steadySamples = rate * 0.002;
    std::vector<double> crossings;
    for (size_t n = span.begin + 1; n < span.end; ++n) {
        // A sample of exactly zero counts as not positive, so a wave passing through it gives one
        // crossing and not two.
        if ((x[n - 1] > 0) != (x[n] > 0)) {
            const double a = x[n - 1];
            const double b = x[n];
            // Straight-line interpolation between the two samples: 0.3 followed by -0.1 crosses
            // 0.75 of a sample after the first. Whole samples would be too coarse, as a half
            // period of a high tone spans only a few.
            crossings.push_back(double(n - 1) + (a == b ? 0.0 : a / (a - b)));
        }
    }
    // One label per half period.
    std::vector<int> labels;
    for (size_t k = 0; k + 1 < crossings.size(); ++k) {
        const double half = crossings[k + 1] - crossings[k];
        float peak = 0;
        for (auto n = size_t(std::ceil(crossings[k])); n <= size_t(crossings[k + 1]); ++n) {
            peak = std::max(peak, std::fabs(x[n]));
        }
        // Stays -1 when the half period is too quiet or its frequency fits no tone.
        int label = -1;
        if (peak >= threshold && half > 0) {
            // At 48000 Hz a half period of 24 samples gives 1000 Hz. The tolerance of 12 percent
            // accepts 880 to 1120 Hz for that tone; where two tones' ranges overlap, the later one
            // in the list wins.
            const double f = rate / (2.0 * half);
            for (size_t i = 0; i < frequencies.size(); ++i) {
                if (std::fabs(f - frequencies[i]) <= 0.12 * frequencies[i]) label = int(i);
            }
        }
        labels.push_back(label);
    }
    // Steady runs of one tone, each starting at the crossing that opens it.
    struct Run {
        int tone;
        size_t first;  // half period index
    };
    std::vector<Run> runs;
    for (size_t k = 0; k < labels.size();) {
        size_t j = k;
        while (j < labels.size() && labels[j] == labels[k]) ++j;
        // Both conditions count: four half periods of a 2000 Hz tone last just 1 ms, so it takes
        // eight. There is one crossing more than there are labels, so crossings[j] exists even
        // when the run reaches the end.
        const bool steady = j - k >= kSteadyHalves && crossings[j] - crossings[k] >= steadySamples;
        // The same tone coming back after a glitch carries on the run before it and starts no new
        // segment.
        if (labels[k] >= 0 && steady && (runs.empty() || runs.back().tone != labels[k])) {
            runs.push_back({labels[k], k});
        }
        k = j;
    }
    const auto ms = [rate](double sample) { return sample * 1000.0 / rate; };
    if (runs.empty()) {
        // Sound without a steady tone is still reported, so that noise shows up as a stray later
        // on.
        out.push_back({-1, ms(double(span.begin)), ms(double(span.end))});
        return;
    }
    // Where one tone gives way to the next, a short pause may lie between them, too short to
    // split the stretch: each side ends, or starts, at its last or first loud sample.
    const auto loud = [&](size_t n) { return std::fabs(x[n]) >= threshold; };
    // The first segment takes in the unsteady start of the stretch and the last one its end, so
    // tone lengths are not cut by the half periods needed to recognise them.
    double start = double(span.begin);
    for (size_t r = 0; r < runs.size(); ++r) {
        double end = double(span.end);
        double nextStart = end;
        if (r + 1 < runs.size()) {
            // With loud samples up to 999 and again from 1030, and the change at 1011, the walk
            // back ends at 1000 and the walk forward at 1030. The old tone ends at 1000 and the
            // new one starts at 1030, a gap of 30 samples.
            const auto change = size_t(std::ceil(crossings[runs[r + 1].first]));
            size_t last = change;
            while (last > span.begin && !loud(last - 1)) --last;
            size_t first = change;
            while (first < span.end && !loud(first)) ++first;
            // Keeps a segment from ending before it starts when no loud sample lies between its
            // start and the change.
            end = std::max(double(last), start);
            nextStart = double(first);
        }
        out.push_back({runs[r].tone, ms(start), ms(end)});
        start = nextStart;
    }
}

}  // namespace

// Segments come out in order of time, in milliseconds from the first sample. Frequencies must be
// above zero, because the longest pause allowed is divided by the lowest of them.
std::vector<ToneSegment> findToneSegments(const Recording& recording,
                                          const std::vector<double>& frequencies,
                                          double minAmplitude) {
    const int rate = recording.sampleRate;
    // The lowest tone has the longest quiet stretch around its crossings and so sets the limit. At
    // 48000 Hz a 440 Hz tone allows 163 samples, while from 750 Hz up the floor of 2 ms, 96
    // samples, applies.
    double lowest = 1000.0;
    for (double f : frequencies) lowest = std::min(lowest, f);
    // A tone is above the threshold at least every half period; anything longer is a pause.
    const auto maxQuiet = size_t(std::max(rate * 0.002, 1.5 * rate / lowest));
    std::vector<ToneSegment> segments;
    for (const Span& span : soundingSpans(recording.samples, float(minAmplitude), maxQuiet)) {
        splitByTone(recording.samples, span, rate, frequencies, float(minAmplitude), segments);
    }
    return segments;
}

// ---- Comparing with what should have been heard ----

SequenceResult matchSequence(const std::vector<ToneSegment>& segments,
                             const std::vector<ExpectedTone>& expected) {
    SequenceResult result;
    // First segment not yet used. A tone that is not found leaves it alone, so the segments passed
    // over in the search remain for the next expected tone.
    size_t next = 0;
    for (const ExpectedTone& want : expected) {
        HeardTone heard;
        heard.expected = want;
        // Anything before the tone that is not the tone is stray sound.
        size_t probe = next;
        while (probe < segments.size() && segments[probe].tone != want.tone) ++probe;
        // If 0, 1, 2 is expected and 0, 2, 1 is heard, tone 1 is found behind tone 2, which
        // becomes a stray, and tone 2 is then reported as not heard.
        if (probe < segments.size()) {
            for (size_t k = next; k < probe; ++k) {
                const ToneSegment& s = segments[k];
                result.strays << QStringLiteral("sound of tone %1 from %2 to %3 ms")
                                     .arg(s.tone)
                                     .arg(s.startMs, 0, 'f', 1)
                                     .arg(s.endMs, 0, 'f', 1);
            }
            heard.found = true;
            heard.startMs = segments[probe].startMs;
            heard.endMs = segments[probe].endMs;
            heard.pieces = 1;
            next = probe + 1;
            // Pieces of one tone split by pauses are joined. Neighbouring expected tones must
            // therefore differ, since the first would take the segments of both.
            while (next < segments.size() && segments[next].tone == want.tone) {
                heard.endMs = segments[next].endMs;
                ++heard.pieces;
                ++next;
            }
            // Pauses between pieces are not counted as missing; they show in the number of pieces.
            // A tone of 400 ms heard from 100 to 495.5 ms lacks 4.5 ms, and one heard for too long
            // gives a negative value.
            heard.missingMs = want.lengthMs - (heard.endMs - heard.startMs);
        }
        result.tones.push_back(heard);
    }
    for (size_t k = next; k < segments.size(); ++k) {
        const ToneSegment& s = segments[k];
        result.strays << QStringLiteral("sound of tone %1 from %2 to %3 ms")
                             .arg(s.tone)
                             .arg(s.startMs, 0, 'f', 1)
                             .arg(s.endMs, 0, 'f', 1);
    }
    // Needs all tones matched first, and both neighbours heard, as a gap next to an absent tone
    // has no second edge.
    for (size_t i = 0; i + 1 < result.tones.size(); ++i) {
        if (result.tones[i].found && result.tones[i + 1].found) {
            result.tones[i].gapAfterMs = result.tones[i + 1].startMs - result.tones[i].endMs;
        }
    }
    return result;
}

// An empty list means the sequence was heard as expected. Values equal to a limit pass, while
// broken tones and strays are listed whatever the limits are.
QStringList SequenceResult::problems(double maxMissingMs, double maxGapMs) const {
    QStringList list;
    for (size_t i = 0; i < tones.size(); ++i) {
        const HeardTone& t = tones[i];
        const QString name = QStringLiteral("tone %1 (%2 of %3 ms)")
                                 .arg(t.expected.tone)
                                 .arg(i + 1)
                                 .arg(t.expected.lengthMs);
        if (!t.found) {
            list << name + QStringLiteral(": not heard");
            continue;
        }
        if (t.pieces > 1) list << name + QStringLiteral(": broke up into %1 pieces").arg(t.pieces);
        if (t.missingMs > maxMissingMs) {
            list << name + QStringLiteral(": %1 ms missing").arg(t.missingMs, 0, 'f', 1);
        }
        // A next tone that was not heard gets its own entry, so the silence in its place is not
        // reported a second time.
        if (i + 1 < tones.size() && tones[i + 1].found && t.gapAfterMs > maxGapMs) {
            list << name +
                        QStringLiteral(": %1 ms of silence after it").arg(t.gapAfterMs, 0, 'f', 1);
        }
    }
    for (const QString& stray : strays) list << QStringLiteral("stray ") + stray;
    return list;
}

// Gives the measured values of all tones, good ones included, where problems() lists only what is
// wrong.
QString SequenceResult::describe() const {
    QStringList lines;
    for (const HeardTone& t : tones) {
        if (!t.found) {
            lines << QStringLiteral("tone %1 (%2 ms): not heard")
                         .arg(t.expected.tone)
                         .arg(t.expected.lengthMs);
            continue;
        }
        // Comparing addresses works because the loop variable is a reference into the vector. The
        // last tone has nothing after it, so its gap is shown as a dash.
        const bool last = &t == &tones.back();
        lines << QStringLiteral(
                     "tone %1 (%2 ms): %3..%4 ms, missing %5 ms, gap after %6 ms, "
                     "%7 piece(s)")
                     .arg(t.expected.tone)
                     .arg(t.expected.lengthMs)
                     .arg(t.startMs, 0, 'f', 2)
                     .arg(t.endMs, 0, 'f', 2)
                     .arg(t.missingMs, 0, 'f', 2)
                     .arg(last ? QStringLiteral("-") : QString::number(t.gapAfterMs, 'f', 2))
                     .arg(t.pieces);
    }
    for (const QString& stray : strays) lines << QStringLiteral("stray ") + stray;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tw::tone
