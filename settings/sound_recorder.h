#pragma once

namespace tw {

class Launcher;

// Starts the system's sound recorder, without waiting for it: the Windows one at its fixed
// place, else the first well-known desktop recorder on PATH that starts. False when none did.
bool startSoundRecorder(Launcher& launcher);

}  // namespace tw
