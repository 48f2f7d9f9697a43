#pragma once

// Finds a sound file's own content in a recording of what was played, as a listener would
// recognise a sentence: not by its pitch but by the sound itself, so that a tail cut off, a
// stretch missing or another file's sound in its place is told apart from the file heard whole.
//
//     tw::tone::writeNoiseFile(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, 2000, 1);
//     ... record the sink's monitor (tone_tools.h) while the file plays ...
//     const auto file = tw::tone::decodedContent(path);
//     const auto heard = tw::tone::findContent(tw::tone::contentOf(recording), *file, 0);
//
// Both sides are brought to one low rate, mono, before they are compared: the sound server
// converts rates and channels with a resampler of its own, which must not count as a fault.

#include "audio/tone_tools.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tw::tone {

// Writes lengthMs of band-limited noise, different in every channel and for every seed: no
// stretch of it sounds like any other, as with speech, and its band (under 1.8 kHz) passes any
// sample rate and codec the program reads. On failure returns false and says why.
bool writeNoiseFile(const QString& path, int sfFormat, int sampleRate, int channels,
                    int lengthMs, unsigned seed, QString* error = nullptr);

// Sound brought to the comparison's rate, mono.
struct Content {
    std::vector<float> samples;
    double lengthMs() const;
};

// A noise file a test writes: its name in the test's folder, its libsndfile format, rate,
// channels and length.
struct NoiseFile {
    QString name;
    int format;
    int rate;
    int channels;
    int lengthMs;
};

// Noise files written into one folder, in order, and what each holds as the decoder gives it.
struct WrittenNoise {
    QStringList paths;
    std::vector<Content> contents;
};

// The file as the program's decoder gives it, or nothing (with the reason) when it cannot be
// read.
std::optional<Content> decodedContent(const QString& path, QString* error = nullptr);

// Writes each file with a seed of its own, so that no two sound alike, and decodes it again;
// nothing (with the reason) when one cannot be written or read.
std::optional<WrittenNoise> writeNoiseFiles(const QDir& folder, const QList<NoiseFile>& files,
                                            QString* error = nullptr);
Content contentOf(const Recording& recording);

// How a file's content was heard in a recording.
struct HeardContent {
    bool found = false;
    double startMs = 0;         // where its first sample lies in the recording
    double lengthMs = 0;        // the file's own length
    double heardMs = 0;         // how much of it the recording holds, in short stretches
    double wholeMatch = 0;      // the likeness of the whole file to the recording there, to 1
    double lastQuarterMatch = 0;  // and of its last quarter alone

    double missingMs() const { return lengthMs - heardMs; }
    // A fault: not found, more than maxMissingMs missing, or the whole or its last quarter not
    // like the recording.
    QStringList problems(const QString& name, double maxMissingMs) const;
    QString describe(const QString& name) const;
};

// Looks for the file in the recording from fromMs on.
HeardContent findContent(const Content& recording, const Content& file, double fromMs);

// Looks for the written files in the recording one after the other, each after the middle of
// the one before: a line for each fault, and a line for each file saying how it was heard.
struct HeardInOrder {
    QStringList problems;
    QStringList described;
};
HeardInOrder findInOrder(const Content& recording, const QList<NoiseFile>& files,
                         const WrittenNoise& written, double maxMissingMs);

}  // namespace tw::tone
