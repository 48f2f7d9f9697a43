#pragma once

#include <QStringList>

#include <functional>

namespace tw {
class Main;
class SoundDevice;
class Settei;
struct ProgramState;
}  // namespace tw

namespace tw::bench {

// What the quiet figures drive: the real windows on the real device.
struct QuietRig {
    Main& main;
    Settei& settei;
    ProgramState& state;
    SoundDevice& sound;
    // A scheduled run started at once, as the tick starts it; false when it did not end.
    std::function<bool()> runNow;
    // The main window minimised (as 確定 leaves it) or shown.
    std::function<void(bool minimised)> setMainMinimised;
};

// How quiet the program is around a message, side by side in one run, on the private sound
// server (its pid in TELLWICK_PULSE_PID) and the X server of $DISPLAY:
// - the CPU of the program, the sound server and the X server over a scheduled run of the
//   files (three 3 s files), with the main window minimised and shown, against paplay's for the
//   same files, against the floor program (floor_program.h) and against a bare window painting
//   four figures ten times a second for as long (painting_floor.h), round by round;
// - the streams of the program's the server holds 1 s after each kind of playback;
// - the sound thread's wakes a second over a run, and in the middle of a long file;
// - the sound server's CPU while the program is idle, before the runs and after them.
// The message's entries must be the files already.
void reportQuiet(const QuietRig& rig, const QStringList& files, int rounds);

}  // namespace tw::bench
