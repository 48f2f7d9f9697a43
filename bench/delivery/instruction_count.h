#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace tw::bench {

// The instructions each thread of this process ran over one stretch, counted by callgrind when
// the benchmark runs under it (started with --instr-atstart=no --separate-threads=yes and
// --callgrind-out-file=`base`): independent of the machine's load, unlike CPU time.
struct ThreadInstructions {
    QString thread;  // "window", "sound", "X events" or "other"
    double instructions = 0;
};

// Whether callgrind counts this process.
bool countingInstructions();

// Runs `stretch` with callgrind counting and returns each thread's count over it (empty when
// callgrind does not count); `label` names the dump.
std::vector<ThreadInstructions> countInstructions(const QString& base, const char* label,
                                                  const std::function<void()>& stretch);

}  // namespace tw::bench
