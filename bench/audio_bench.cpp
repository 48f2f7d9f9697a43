// Benchmark of the sound device against paplay and sox's play, run on a private PulseAudio
// server (bench/audio-bench.sh starts it). Every player plays the same tone files one after
// another while the null sink's monitor is recorded; the recording gives, per file, how much
// of its tail is missing, the silence before the next file, and the time from Play (or from
// starting the command) to the first sound; the processes' CPU use comes from the kernel.
//
// The device is driven as the playback run drives it: a preparation pass of Close, FileName,
// Open per file, then per file Close, FileName, Open, Play and a wait by the wall clock until
// the reported length has passed. The wait sleeps instead of polling,
// so that the CPU figure is the device's own.
//
// The recorder asks the null sink for a short latency (--fragment-ms, 2 ms unless told): a null
// sink mixes in blocks of the lowest latency any stream asks of it, and without rewinds a new
// stream waits for the next block. Short blocks keep that wait, which a real sink with rewinds
// does not have, out of the gaps, and place the recording on the clock to within a block.

#include "audio/tone_tools.h"
#include "audio/wave_audio_device.h"

#include <QDir>
#include <QTemporaryDir>

#include <sndfile.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct ToneFile {
    const char* name;
    int format;
    int rate;
    int channels;
    int tone;
    int lengthMs;
};

const ToneFile kFiles[] = {
    {"one.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0, 700},
    {"two.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 1, 500},
    {"three.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 2, 600},
};

qint64 nanos(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

double cpuMs(const rusage& r) {
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

// ---- The device, in a process of its own so that its CPU use can be told apart ----

int playWithDevice(int count, char** files) {
    {
        tw::WaveAudioDevice device;
        // The program is up well before its first message: its connection to the server is
        // made by then.
        std::this_thread::sleep_for(200ms);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const Clock::time_point from = Clock::now();
        for (int i = 0; i < count; ++i) {
            device.close();
            device.setFileName(QString::fromLocal8Bit(files[i]));
            device.open();
        }
        for (int i = 0; i < count; ++i) {
            const Clock::time_point t0 = Clock::now();
            device.close();
            device.setFileName(QString::fromLocal8Bit(files[i]));
            device.open();
            const Clock::time_point play = Clock::now();
            device.play();
            const Clock::time_point entryStart = Clock::now();
            std::printf("play %lld\n", static_cast<long long>(nanos(play)));
            std::printf("busy %.3f\n",
                        std::chrono::duration<double, std::milli>(entryStart - t0).count());
            std::this_thread::sleep_until(entryStart + std::chrono::milliseconds(device.length()));
        }
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - from).count();
        std::printf("cpu %.3f %.3f\n", cpuMs(after) - cpuMs(before), wall);
        std::fflush(stdout);
        std::this_thread::sleep_for(300ms);  // the last file's end, before exit closes it
    }
    return 0;
}

// ---- Running the players ----

struct Run {
    std::string player;
    std::vector<Clock::time_point> plays;  // one per file
    std::vector<double> busyMs;            // the device: Close, FileName, Open, Play per file
    Clock::time_point from;
    Clock::time_point to;
    double cpuMs = 0;
    double wallMs = 0;
    bool ok = true;
};

struct Finished {
    std::string output;
    rusage usage{};
    int status = -1;
};

Finished runProcess(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    Finished done;
    if (pipe(out) != 0) return done;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return done;
    }
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) done.output.append(buffer, size_t(n));
    close(out[0]);
    wait4(pid, &done.status, 0, &done.usage);
    return done;
}

Run runDevice(const std::string& self, const std::vector<std::string>& files) {
    Run run;
    run.player = "tellwick";
    std::vector<std::string> args{self, "--play-device"};
    args.insert(args.end(), files.begin(), files.end());
    run.from = Clock::now();
    const Finished done = runProcess(args);
    run.to = Clock::now();
    run.ok = WIFEXITED(done.status) && WEXITSTATUS(done.status) == 0;
    for (const QString& line : QString::fromStdString(done.output).split(u'\n')) {
        const QStringList words = line.split(u' ');
        if (words.size() == 2 && words[0] == u"play"_s) {
            run.plays.push_back(Clock::time_point(std::chrono::nanoseconds(words[1].toLongLong())));
        } else if (words.size() == 2 && words[0] == u"busy"_s) {
            run.busyMs.push_back(words[1].toDouble());
        } else if (words.size() == 3 && words[0] == u"cpu"_s) {
            run.cpuMs = words[1].toDouble();
            run.wallMs = words[2].toDouble();
        }
    }
    return run;
}

// One command per file, each started as soon as the one before has ended.
Run runPerFile(const std::string& name, const std::vector<std::string>& command,
               const std::vector<std::string>& files) {
    Run run;
    run.player = name;
    run.from = Clock::now();
    for (const std::string& file : files) {
        std::vector<std::string> args = command;
        args.push_back(file);
        const Clock::time_point start = Clock::now();
        run.plays.push_back(start);
        const Finished done = runProcess(args);
        run.wallMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        run.cpuMs += cpuMs(done.usage);
        run.ok = run.ok && WIFEXITED(done.status) && WEXITSTATUS(done.status) == 0;
    }
    run.to = Clock::now();
    return run;
}

// ---- Reading the recording ----

struct Figures {
    std::vector<double> missingMs;
    std::vector<double> gapMs;
    std::vector<double> firstSoundMs;
    double cpuPercent = 0;
    QStringList problems;
};

Figures measure(const Run& run, const tw::tone::Recording& heard,
                const std::vector<tw::tone::ToneSegment>& all, int fragmentMs) {
    Figures f;
    // The recording's place on the clock is known to within the sink's block.
    const double from = heard.msAt(run.from) - fragmentMs - 2;
    const double to = heard.msAt(run.to) + 100;
    std::vector<tw::tone::ToneSegment> mine;
    for (const auto& s : all) {
        if (s.startMs >= from && s.startMs < to) mine.push_back(s);
    }
    std::vector<tw::tone::ExpectedTone> expected;
    for (const ToneFile& file : kFiles) expected.push_back({file.tone, file.lengthMs});
    const auto result = tw::tone::matchSequence(mine, expected);
    f.problems = result.problems(2, 10);
    for (size_t i = 0; i < result.tones.size(); ++i) {
        const auto& t = result.tones[i];
        f.missingMs.push_back(t.found ? t.missingMs : t.expected.lengthMs);
        if (i + 1 < result.tones.size()) f.gapMs.push_back(t.gapAfterMs);
        f.firstSoundMs.push_back(
            t.found && i < run.plays.size() ? t.startMs - heard.msAt(run.plays[i]) : 0.0);
    }
    f.cpuPercent = run.wallMs > 0 ? 100.0 * run.cpuMs / run.wallMs : 0;
    if (!run.ok) f.problems << u"the player failed"_s;
    return f;
}

QString list(const std::vector<double>& values) {
    QStringList parts;
    for (double v : values) parts << QString::number(v, 'f', 2);
    return parts.join(QStringLiteral(" / "));
}

double worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--play-device") == 0) {
        return playWithDevice(argc - 2, argv + 2);
    }
    int rounds = 3;
    int fragmentMs = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--fragment-ms") == 0) {
            fragmentMs = std::max(1, std::atoi(argv[i + 1]));
        }
    }

    QTemporaryDir dir;
    std::vector<std::string> files;
    std::vector<double> frequencies(std::begin(tw::tone::kFrequencies),
                                    std::end(tw::tone::kFrequencies));
    for (const ToneFile& f : kFiles) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        QString error;
        if (!tw::tone::writeToneFile(path, f.format, f.rate, f.channels,
                                     {tw::tone::kFrequencies[f.tone], f.lengthMs}, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        files.push_back(path.toStdString());
    }
    setenv("AUDIODRIVER", "pulseaudio", 1);  // sox: no guessing of the output

    std::map<std::string, std::vector<Figures>> byPlayer;
    const std::vector<std::string> order{"tellwick", "paplay", "play"};
    for (int round = 1; round <= rounds; ++round) {
        tw::tone::MonitorRecorder recorder(fragmentMs);
        QString error;
        if (!recorder.start(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::vector<Run> runs;
        std::this_thread::sleep_for(300ms);
        runs.push_back(runDevice(argv[0], files));
        std::this_thread::sleep_for(300ms);
        runs.push_back(runPerFile("paplay", {"paplay"}, files));
        std::this_thread::sleep_for(300ms);
        runs.push_back(runPerFile("play", {"play", "-q"}, files));
        std::this_thread::sleep_for(300ms);
        const tw::tone::Recording heard = recorder.stop();
        const auto segments = tw::tone::findToneSegments(heard, frequencies);

        std::printf("round %d  (files: %d, %d, %d ms; the null sink mixes in %d ms blocks)\n",
                    round, kFiles[0].lengthMs, kFiles[1].lengthMs, kFiles[2].lengthMs, fragmentMs);
        std::printf("  %-9s %-26s %-17s %-26s %s\n", "player", "tail missing per file ms",
                    "gaps between ms", "Play to first sound ms", "CPU % of a core");
        for (const Run& run : runs) {
            const Figures f = measure(run, heard, segments, fragmentMs);
            std::printf("  %-9s %-26s %-17s %-26s %.2f  (%.1f ms in %.0f ms)\n", run.player.c_str(),
                        qPrintable(list(f.missingMs)), qPrintable(list(f.gapMs)),
                        qPrintable(list(f.firstSoundMs)), f.cpuPercent, run.cpuMs, run.wallMs);
            if (!run.busyMs.empty()) {
                std::printf(
                    "      Close + FileName + Open + Play per file (window thread held): "
                    "%s ms\n",
                    qPrintable(list(run.busyMs)));
            }
            for (const QString& p : f.problems) {
                std::printf("      beyond the targets: %s\n", qPrintable(p));
            }
            byPlayer[run.player].push_back(f);
        }
    }

    std::printf(
        "\nover %d round(s): worst tail missing, worst gap, worst Play to first sound, "
        "mean CPU\n",
        rounds);
    for (const std::string& player : order) {
        std::vector<double> missing, gaps, first;
        double cpu = 0;
        for (const Figures& f : byPlayer[player]) {
            missing.insert(missing.end(), f.missingMs.begin(), f.missingMs.end());
            gaps.insert(gaps.end(), f.gapMs.begin(), f.gapMs.end());
            first.insert(first.end(), f.firstSoundMs.begin(), f.firstSoundMs.end());
            cpu += f.cpuPercent;
        }
        std::printf("  %-9s tail %6.2f ms   gap %7.2f ms   first sound %7.2f ms   CPU %.2f %%\n",
                    player.c_str(), worst(missing), worst(gaps), worst(first),
                    cpu / double(std::max<size_t>(1, byPlayer[player].size())));
    }
    std::printf("targets for tellwick: tail <= 2 ms, gaps <= 10 ms, CPU < 1 %% of a core\n");
    return 0;
}
