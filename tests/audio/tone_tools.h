#pragma once

// Tools for tests and benchmarks that listen to what was really played: write tone files of an
// exact length, record a PulseAudio source (the monitor of the private server's null sink, see
// tools/private-pulse.sh), find the tones in the recording, and compare them with what should
// have been heard.
//
// A typical check of a playback paced by the wall clock:
//
//     tw::tone::writeToneFile(dir + "/a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1,
//                             {tw::tone::kFrequencies[0], 700});
//     ...
//     tw::tone::MonitorRecorder recorder;
//     QVERIFY2(recorder.start(&error), qPrintable(error));
//     ... play the files ...
//     const tw::tone::Recording heard = recorder.stop();
//     const auto segments = tw::tone::findToneSegments(heard, {kFrequencies[0], kFrequencies[1]});
//     const auto result = tw::tone::matchSequence(segments, {{0, 700}, {1, 500}});
//     QVERIFY2(result.problems(10, 30).isEmpty(), qPrintable(result.problems(10, 30).join('\n')));

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace tw::tone {

using Clock = std::chrono::steady_clock;

// Frequencies far enough apart to tell consecutive tones apart even when they touch, and low
// enough for an 8 kHz file. Each lasts a whole number of periods in any even number of ms.
inline constexpr double kFrequencies[] = {1000.0, 1500.0, 2000.0, 2500.0, 3000.0};

struct Tone {
    double frequencyHz;
    int lengthMs;
    double amplitude = 0.5;  // of full scale
};

// Writes a sine tone starting at phase 0 that lasts lengthMs, to the nearest frame, in the
// given libsndfile format (SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_OGG | SF_FORMAT_OPUS,
// SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, ...). Every channel carries the same tone. On
// failure returns false and, when error is given, says why.
bool writeToneFile(const QString& path, int sfFormat, int sampleRate, int channels,
                   const Tone& tone, QString* error = nullptr);

// A mono recording and where it lies on the steady clock.
struct Recording {
    std::vector<float> samples;
    int sampleRate = 48000;
    // When the first sample was heard: the sink's own clock, to within a millisecond or so
    // when no stream asks the sink for a latency below the recorder's fragment.
    Clock::time_point firstSample{};

    double lengthMs() const { return static_cast<double>(samples.size()) * 1000.0 / sampleRate; }
    // Milliseconds from the first sample to the given moment, on the axis of ToneSegment.
    double msAt(Clock::time_point moment) const;
};

// Records a PulseAudio source in the background, as mono float at 48 kHz. The source is
// $TELLWICK_MONITOR when set (tools/private-pulse.sh sets it), otherwise the default sink's
// monitor; the server is the one libpulse finds ($PULSE_SERVER).
class MonitorRecorder {
public:
    // fragmentMs is how often the server hands over what it recorded. It is also the latency
    // the recorder asks of the sink, and a null sink mixes in blocks of the lowest latency any
    // of its streams asks for: so it bounds the pauses that the sink's blocks alone can cause
    // between two streams, and it is taken as the block when placing the recording on the
    // clock.
    explicit MonitorRecorder(int fragmentMs = 10);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Connects and returns once sound is flowing in; false, with the reason, when it cannot.
    bool start(QString* error = nullptr);
    // Ends the recording and hands it over.
    Recording stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// One stretch of sound in a recording. tone is the index into the frequencies given to
// findToneSegments, or -1 for sound that is none of them.
struct ToneSegment {
    int tone = -1;
    double startMs = 0;  // from the recording's first sample
    double endMs = 0;
    double lengthMs() const { return endMs - startMs; }
};

// Splits a recording into stretches of sound with silence between them (any pause longer than
// a couple of ms), and splits a stretch again where one tone runs straight into another. Sound
// counts from minAmplitude of full scale up. Start and end are exact to a small fraction of a
// millisecond for tones of kFrequencies at amplitude 0.5.
std::vector<ToneSegment> findToneSegments(const Recording& recording,
                                          const std::vector<double>& frequencies,
                                          double minAmplitude = 0.05);

struct ExpectedTone {
    int tone;  // index into the frequencies
    int lengthMs;
};

// How each expected tone was heard, in order.
struct HeardTone {
    ExpectedTone expected{};
    bool found = false;
    double startMs = 0;
    double endMs = 0;
    int pieces = 0;         // more than 1: the tone broke up
    double missingMs = 0;   // expected length minus heard length; negative when longer
    double gapAfterMs = 0;  // silence up to the next expected tone (not set for the last)
};

struct SequenceResult {
    std::vector<HeardTone> tones;
    QStringList strays;  // sound that belongs to no expected tone, in order

    // Every fault: a tone missing, broken up, out of order, more than maxMissingMs short, a
    // pause of more than maxGapMs before the next tone, or sound that should not be there.
    QStringList problems(double maxMissingMs, double maxGapMs) const;
    // One line per tone with its figures, for failure messages and benchmarks.
    QString describe() const;
};

// Finds the expected tones in order among the segments. Pieces of the same tone that follow
// one another are taken together as one tone that broke up.
SequenceResult matchSequence(const std::vector<ToneSegment>& segments,
                             const std::vector<ExpectedTone>& expected);

}  // namespace tw::tone
