/*
 * Tries a fixed list of programs in order and stops at the first that the launcher reports as
 * started. The Windows recorder is started by its full path, while the desktop ones are looked up
 * by name first.
 */
#include "settings/sound_recorder.h"

#include "platform/launcher.h"

#include <QString>
#include <array>

namespace tw {
namespace {

constexpr char16_t kWindowsRecorder[] = u"C:\\Windows\\SndRec32.exe";

// The desktops' own recorders first, then a general sound editor that records.
constexpr std::array<const char16_t*, 4> kDesktopRecorders{u"gnome-sound-recorder", u"krecorder",
                                                           u"audio-recorder", u"audacity"};

}  // namespace

bool startSoundRecorder(Launcher& launcher) {
    if (launcher.startDetached(QString::fromUtf16(kWindowsRecorder))) {
        return true;
    }
    for (const char16_t* name : kDesktopRecorders) {
        const QString path = launcher.findExecutable(QString::fromUtf16(name));
        // A recorder that is found but does not start does not end the search; the next name still
        // gets its turn.
        if (!path.isEmpty() && launcher.startDetached(path)) {
            return true;
        }
    }
    return false;
}

}  // namespace tw
