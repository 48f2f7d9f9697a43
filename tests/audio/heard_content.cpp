/*
 * Makes seeded noise files and measures how much of each one survives in a recording.
 * writeNoiseFiles writes each file and decodes it straight back to 8000 Hz mono; findInOrder takes
 * those contents with a recording in the same form and gives findContent a start time that moves
 * on with each file found. findContent places a file by a short probe, corrects the place by up to
 * one sample, then scores the whole, the last quarter and each 20 ms stretch by normalised
 * correlation. HeardContent turns the scores into fault lines and a description.
 */
#include "audio/heard_content.h"

#include <QFile>

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace tw::tone {

namespace {

// The rate both sides are compared at, and the noise's own rate: its band ends at half of it,
// well inside what the comparison rate holds, so that half a sample of misalignment between
// the server's resampler and this one costs little of the likeness.
constexpr int kCompareRate = 8000;
constexpr int kNoiseRate = 3600;
constexpr double kNoiseLevel = 0.25;
// A file is placed by a probe of this length at its start, or further in when its start was
// not heard; a probe counts as found from this likeness up.
constexpr double kProbeMs = 100;
constexpr double kProbeFound = 0.7;
// The stretches, and the likeness from which a stretch counts as heard: a stretch of noise
// that does not belong there comes well below it.
constexpr double kStretchMs = 20;
constexpr double kStretchHeard = 0.5;
// Stretches quieter than this are silence in the file itself (a codec's lead-in).
constexpr double kSilentEnergy = 1e-7;

// Takes interleaved samples; ratio is the output rate over the input rate. An empty result means
// either empty input or a failed conversion, so callers see a failure only as too few samples.
std::vector<float> resample(const std::vector<float>& in, int channels, double ratio) {
    if (in.empty()) return {};
    const auto inFrames = static_cast<long>(in.size() / size_t(channels));
    // Rounded up with 16 frames to spare, so the converter does not run out of room: 1000 frames
    // from 48000 to 8000 Hz give 167 + 16 = 183. The unused part is cut off below, or it would
    // count as silence at the end.
    const auto outFrames = static_cast<long>(std::ceil(double(inFrames) * ratio)) + 16;
    std::vector<float> out(size_t(outFrames) * size_t(channels));
    SRC_DATA data{};
    data.data_in = in.data();
    data.input_frames = inFrames;
    data.data_out = out.data();
    data.output_frames = outFrames;
    data.src_ratio = ratio;
    data.end_of_input = 1;
    if (src_simple(&data, SRC_SINC_FASTEST, channels) != 0) return {};
    out.resize(size_t(data.output_frames_gen) * size_t(channels));
    return out;
}

// Sums for a normalised correlation, from -1 to 1. Loudness cancels out: 100 samples of 0.2 heard
// as 0.1 give product 2 and energies 4 and 1, so 2 / sqrt(4) = 1. Silence on either side gives 0
// instead of a division by zero.
struct Likeness {
    double product = 0;
    double fileEnergy = 0;
    double heardEnergy = 0;
    double value() const {
        const double norm = std::sqrt(fileEnergy * heardEnergy);
        return norm > 0 ? product / norm : 0;
    }
};

// The file's samples [from, to) against the recording's from `at` on; the recording is silent
// outside its own length.
Likeness likeness(const std::vector<float>& heard, const std::vector<float>& file, long at,
                  long from, long to) {
    Likeness l;
    for (long i = from; i < to; ++i) {
        const double f = file[size_t(i)];
        const long j = at + i;
        // A file sample with no counterpart still adds to fileEnergy, so a part cut off lowers the
        // likeness instead of being left out of it.
        const double h = (j >= 0 && j < long(heard.size())) ? heard[size_t(j)] : 0.0;
        l.product += f * h;
        l.fileEnergy += f * f;
        l.heardEnergy += h * h;
    }
    return l;
}

long samplesIn(double ms) {
    return std::lround(ms * kCompareRate / 1000.0);
}

// Where in the recording (from `from` on) the file's samples [probe, probe + length) fit best,
// as the start of the whole file, with how well they fit.
std::pair<long, double> place(const std::vector<float>& heard, const std::vector<float>& file,
                              long from, long probe, long length) {
    double probeEnergy = 0;
    for (long i = probe; i < probe + length; ++i) probeEnergy += double(file[size_t(i)]) * file[size_t(i)];
    // When the recording has no room for a whole window after `from`, the loop never runs and the
    // likeness stays -1, below any threshold; the place means nothing then.
    long best = -1;
    double bestValue = -1;
    double windowEnergy = 0;
    const long first = std::max(from, 0L);
    const long last = long(heard.size()) - length;
    // The energy of the first window is summed once; after that each step drops the sample that
    // leaves and adds the one that enters. Only the product is summed afresh at every place.
    for (long j = first; j < first + length && j < long(heard.size()); ++j) {
        windowEnergy += double(heard[size_t(j)]) * heard[size_t(j)];
    }
    for (long at = first; at <= last; ++at) {
        double product = 0;
        for (long i = 0; i < length; ++i) {
            product += double(heard[size_t(at + i)]) * file[size_t(probe + i)];
        }
        const double norm = std::sqrt(probeEnergy * windowEnergy);
        const double value = norm > 0 ? product / norm : 0;
        if (value > bestValue) {
            bestValue = value;
            best = at;
        }
        windowEnergy -= double(heard[size_t(at)]) * heard[size_t(at)];
        if (at + length < long(heard.size())) {
            windowEnergy += double(heard[size_t(at + length)]) * heard[size_t(at + length)];
        }
        // Rounding in the running sum can leave it slightly below zero over silence, where the
        // square root would not be a number.
        windowEnergy = std::max(windowEnergy, 0.0);
    }
    return {best - probe, bestValue};
}

}  // namespace

// The noise is drawn at kNoiseRate and resampled up, which is what limits its band. The same seed
// repeats the same noise only with the same standard library, since the standard does not fix how
// normal_distribution draws.
bool writeNoiseFile(const QString& path, int sfFormat, int sampleRate, int channels,
                    int lengthMs, unsigned seed, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error != nullptr) *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    const auto frames = static_cast<size_t>(std::llround(lengthMs * double(sampleRate) / 1000.0));
    const double ratio = double(sampleRate) / kNoiseRate;
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, float(kNoiseLevel));
    // The 64 extra frames cover what the converter may hold back at the end. For 2000 ms at 48000
    // Hz, 96000 frames are needed and 7200 + 64 are drawn, enough for about 96850.
    std::vector<float> raw((size_t(double(frames) / ratio) + 64) * size_t(channels));
    for (float& sample : raw) sample = noise(random);
    std::vector<float> samples = resample(raw, channels, ratio);
    if (samples.size() < frames * size_t(channels)) return fail(QStringLiteral("resampling failed"));
    samples.resize(frames * size_t(channels));
    // A normal distribution has no bound, while integer formats hold only -1 to 1. The limit is
    // 3.8 times kNoiseLevel, so few samples are touched.
    for (float& sample : samples) sample = std::clamp(sample, -0.95f, 0.95f);

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = sfFormat;
    if (sf_format_check(&info) == 0) return fail(QStringLiteral("format not writable"));
    SNDFILE* sf = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (sf == nullptr) return fail(QString::fromUtf8(sf_strerror(nullptr)));
    const bool written = sf_writef_float(sf, samples.data(), sf_count_t(frames)) ==
                         sf_count_t(frames);
    // Read before sf_close, which frees the handle the message is asked from.
    const QString why = QString::fromUtf8(sf_strerror(sf));
    // Closed even after a short write, so that the handle is not leaked. Closing also finishes the
    // file, so its result counts too.
    const bool closed = sf_close(sf) == 0;
    return written && closed ? true : fail(why);
}

double Content::lengthMs() const {
    return double(samples.size()) * 1000.0 / kCompareRate;
}

std::optional<Content> decodedContent(const QString& path, QString* error) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (sf == nullptr) {
        if (error != nullptr) {
            *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr)));
        }
        return std::nullopt;
    }
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(sf, frames.data(), info.frames);
    sf_close(sf);
    // Sized by the frames really read, so a file that gives fewer than its header says becomes a
    // shorter content.
    std::vector<float> mono(size_t(std::max<sf_count_t>(got, 0)));
    for (size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c) sum += frames[i * size_t(info.channels) + size_t(c)];
        mono[i] = sum / float(info.channels);
    }
    return Content{resample(mono, 1, double(kCompareRate) / info.samplerate)};
}

// The samples are passed on as one channel, so the recording has to be mono already.
Content contentOf(const Recording& recording) {
    return Content{resample(recording.samples, 1, double(kCompareRate) / recording.sampleRate)};
}

HeardContent findContent(const Content& recording, const Content& file, double fromMs) {
    HeardContent result;
    result.lengthMs = file.lengthMs();
    const std::vector<float>& heard = recording.samples;
    const std::vector<float>& own = file.samples;
    const auto length = long(own.size());
    // A file shorter than the probe is its own probe; an empty one is left not found.
    const long probe = std::min(samplesIn(kProbeMs), length);
    if (probe <= 0) return result;
    long start = 0;
    // The first probe that fits well enough wins, not the best of the four. A 2 s file has 16000
    // samples, so probes of 800 start at 0, 4000, 8000 and 12000; in a short file those that would
    // run past its end are skipped.
    for (const long at : {0L, length / 4, length / 2, 3 * length / 4}) {
        if (at + probe > length) continue;
        // The search starts as far past fromMs as the probe lies in the file, so the file's start
        // cannot be placed before fromMs.
        const auto [placed, value] = place(heard, own, samplesIn(fromMs) + at, at, probe);
        if (value >= kProbeFound) {
            start = placed;
            result.found = true;
            break;
        }
    }
    if (!result.found) return result;
    // Half a sample of difference between the two resamplers blurs the fit a little: the
    // neighbours of the place found are tried as well.
    long bestShift = 0;
    double best = -1;
    for (long shift = -1; shift <= 1; ++shift) {
        const double value = likeness(heard, own, start + shift, 0, length).value();
        if (value > best) {
            best = value;
            bestShift = shift;
        }
    }
    start += bestShift;
    result.wholeMatch = best;
    result.lastQuarterMatch = likeness(heard, own, start, 3 * length / 4, length).value();
    result.startMs = double(start) * 1000.0 / kCompareRate;
    const long stretch = samplesIn(kStretchMs);
    double heardSamples = 0;
    // The stretches cover the file without overlap, so heardMs cannot exceed lengthMs. The last
    // may be shorter: 170 samples make one of 160 and one of 10, and each is weighed by its own
    // length.
    for (long from = 0; from < length; from += stretch) {
        const long to = std::min(length, from + stretch);
        const Likeness l = likeness(heard, own, start, from, to);
        const double perSample = double(to - from);
        const bool silentFile = l.fileEnergy < kSilentEnergy * perSample;
        const bool silentHeard = l.heardEnergy < kSilentEnergy * perSample;
        // Likeness says nothing about silence, so a silent stretch of the file counts as heard
        // only where the recording is silent too.
        if (silentFile ? silentHeard : l.value() >= kStretchHeard) heardSamples += perSample;
    }
    result.heardMs = heardSamples * 1000.0 / kCompareRate;
    return result;
}

QStringList HeardContent::problems(const QString& name, double maxMissingMs) const {
    constexpr double kLike = 0.8;
    // The other scores are still zero here, so further faults would only repeat this one.
    if (!found) return {QStringLiteral("%1: not heard at all").arg(name)};
    QStringList faults;
    if (missingMs() > maxMissingMs) {
        faults << QStringLiteral("%1: %2 ms of its %3 ms not heard")
                     .arg(name)
                     .arg(missingMs(), 0, 'f', 1)
                     .arg(lengthMs, 0, 'f', 1);
    }
    // The last quarter is judged apart because the whole hides its loss: with even energy, a file
    // without it still scores about sqrt(0.75) = 0.87, above kLike.
    if (wholeMatch < kLike || lastQuarterMatch < kLike) {
        faults << QStringLiteral("%1: heard unlike itself (whole %2, last quarter %3)")
                     .arg(name)
                     .arg(wholeMatch, 0, 'f', 2)
                     .arg(lastQuarterMatch, 0, 'f', 2);
    }
    return faults;
}

QString HeardContent::describe(const QString& name) const {
    if (!found) return QStringLiteral("%1: not found").arg(name);
    return QStringLiteral("%1: at %2 ms, %3 of %4 ms heard, likeness %5 whole, %6 last quarter")
        .arg(name)
        .arg(startMs, 0, 'f', 1)
        .arg(heardMs, 0, 'f', 1)
        .arg(lengthMs, 0, 'f', 1)
        .arg(wholeMatch, 0, 'f', 3)
        .arg(lastQuarterMatch, 0, 'f', 3);
}

std::optional<WrittenNoise> writeNoiseFiles(const QDir& folder, const QList<NoiseFile>& files,
                                            QString* error) {
    WrittenNoise written;
    // Seeds follow the order of the list, so the same list gets the same seeds on every run.
    unsigned seed = 1;
    for (const NoiseFile& f : files) {
        const QString path = folder.filePath(f.name);
        if (!writeNoiseFile(path, f.format, f.rate, f.channels, f.lengthMs, seed++, error)) {
            return std::nullopt;
        }
        std::optional<Content> content = decodedContent(path, error);
        if (!content) return std::nullopt;
        written.contents.push_back(std::move(*content));
        written.paths << path;
    }
    return written;
}

// `written` must come from writeNoiseFiles with the same list, since contents are matched to files
// by index.
HeardInOrder findInOrder(const Content& recording, const QList<NoiseFile>& files,
                         const WrittenNoise& written, double maxMissingMs) {
    HeardInOrder heard;
    double from = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const HeardContent found =
            findContent(recording, written.contents[static_cast<size_t>(i)], from);
        heard.problems << found.problems(files[i].name, maxMissingMs);
        heard.described << found.describe(files[i].name);
        // A file heard from 500 ms for 2000 ms moves the next search to 1500 ms. A file not found
        // leaves it where it was, so one loss does not hide the files after it.
        if (found.found) from = found.startMs + found.heardMs / 2;
    }
    return heard;
}

}  // namespace tw::tone
