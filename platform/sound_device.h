#pragma once

#include <QString>
#include <QtGlobal>

namespace tw {

// Why the file last opened cannot be heard, when it cannot.
enum class SoundFault {
    None,
    File,    // the file could not be opened or decoded, its format cannot be played, or it
             // gave fewer frames than its header promised (cut or unreadable while playing)
    Output,  // no sound output took it: no server, a server that does not answer or refused
             // or ended the stream, or one whose playback stood still for more than 2 s
};

// The wave-audio device `Snd`: holds at most one open file. No operation reports an error
// and none may throw; a file that cannot be opened simply has length 0 and plays silently.
// Whoever must tell the user that a message was not heard asks fault() afterwards.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // Stops any sound and releases the open file; harmless when nothing is open.
    virtual void close() = 0;
    // Names the file that the next open() opens (may be empty).
    virtual void setFileName(const QString& path) = 0;
    // Opens the chosen file, synchronously.
    virtual void open() = 0;
    // Starts the open file from its beginning and returns at once.
    virtual void play() = 0;
    // The open file's length in milliseconds.
    virtual qint32 length() const = 0;
    // What kept the file last opened from being heard so far, from its Open on; None again
    // after close(). Asked after play() and while it sounds.
    virtual SoundFault fault() const = 0;
    // Whether the sound of the last play() is still on its way to the listener: being played,
    // or held in the sound server's buffers. False once it has all been heard, once a fault
    // has ended it, and after close().
    virtual bool sounding() const = 0;
};

}  // namespace tw
