#pragma once

#include <QStringList>

#include <functional>

namespace tw {
class SoundDevice;
}  // namespace tw

namespace tw::bench {

// How soon the sound server can let the sound card sleep once a player's sound is over, next
// to paplay's on the same file: with the server's suspend-on-idle module loaded for the
// measure (a short timeout, so that it is quick), the time from the end of a file's sound (its
// start plus its length) to the sink suspended, and from the stream's end to it, the program
// playing the file through the real device as a run plays its last file; and the time from
// the end of a scheduled run of the files (`runNow`) to the sink suspended, next to paplay's
// once per file from the end of its last one.
void reportSuspend(SoundDevice& sound, const std::function<bool()>& runNow,
                   const QStringList& files, int lengthMs, int rounds);

}  // namespace tw::bench
