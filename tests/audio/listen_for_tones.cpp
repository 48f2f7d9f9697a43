// Listens, from outside, to a program that plays two tone files: the Windows program under
// Wine is heard through the private server's null sink like the Linux one.
//
//   listen_for_tones write DIR             writes DIR/first.wav and DIR/second.wav
//   listen_for_tones listen SECONDS READY  records $TELLWICK_MONITOR for SECONDS (READY is
//                                          created once sound flows in), then checks that both
//                                          tones were heard, in order and whole
#include "audio/tone_tools.h"

#include <sndfile.h>

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFirstMs = 700;
constexpr int kSecondMs = 500;
// Whole: at most this much of a tone may be missing. The pause between them is the program's
// own (one file closed, the next opened and started) through Wine's sound driver.
constexpr double kMaxMissingMs = 20;
constexpr double kMaxGapMs = 400;
constexpr double kLongestClickMs = 1;

const std::vector<double> kTones{tw::tone::kFrequencies[0], tw::tone::kFrequencies[1]};

int write(const QString& dir) {
    QString error;
    const int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    if (!tw::tone::writeToneFile(dir + QStringLiteral("/first.wav"), format, 44100, 1,
                                 {kTones[0], kFirstMs}, &error) ||
        !tw::tone::writeToneFile(dir + QStringLiteral("/second.wav"), format, 48000, 2,
                                 {kTones[1], kSecondMs}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

int listen(double seconds, const QString& ready) {
    tw::tone::MonitorRecorder recorder;
    QString error;
    if (!recorder.start(&error)) {
        std::fprintf(stderr, "FAIL: no recording: %s\n", qPrintable(error));
        return 1;
    }
    QFile(ready).open(QIODevice::WriteOnly);
    QThread::msleep(static_cast<unsigned long>(seconds * 1000));
    const tw::tone::Recording heard = recorder.stop();
    std::vector<tw::tone::ToneSegment> segments = tw::tone::findToneSegments(heard, kTones);
    // Wine's PulseAudio driver at times lets out a click of a sample or two as a stream goes; a
    // click is no tone, and the tones themselves are checked whole.
    std::erase_if(segments, [](const tw::tone::ToneSegment& segment) {
        return segment.tone < 0 && segment.lengthMs() < kLongestClickMs;
    });
    const auto result = tw::tone::matchSequence(segments, {{0, kFirstMs}, {1, kSecondMs}});
    std::printf("%s\n", qPrintable(result.describe()));
    const QStringList problems = result.problems(kMaxMissingMs, kMaxGapMs);
    for (const QString& problem : problems) {
        std::printf("FAIL: %s\n", qPrintable(problem));
    }
    return problems.isEmpty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("write")) return write(args[2]);
    if (args.size() == 4 && args[1] == QStringLiteral("listen")) {
        return listen(args[2].toDouble(), args[3]);
    }
    std::fprintf(stderr, "usage: listen_for_tones write DIR | listen SECONDS READY\n");
    return 2;
}
