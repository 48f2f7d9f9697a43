#pragma once

#include "platform/sound_device.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

namespace tw::test {

// Records every command as a line ("Close", "FileName=C:\a.wav", "Open", "Play") and
// reports scripted lengths for the files it is told about (0 for any other).
class FakeSoundDevice final : public SoundDevice {
public:
    void close() override;
    void setFileName(const QString& path) override;
    void open() override;
    void play() override;
    qint32 length() const override;
    SoundFault fault() const override;
    bool sounding() const override;

    QHash<QString, qint32> lengths;  // milliseconds, by file name
    QSet<QString> unplayable;        // files that open as bad files do: length 0, a File fault
    bool outputGone = false;         // every file that opens has an Output fault
    // Asked while a played file is still open: whether its sound is still on its way, as
    // when the server holds it (after the file's length by the clock) or stands still. Unset,
    // the sound is heard as soon as the file's time is up.
    std::function<bool()> stillSounding;
    QStringList log;
    QString openFile() const { return open_; }
    bool isPlaying() const { return playing_; }

private:
    QString chosen_;
    QString open_;
    bool isOpen_ = false;
    bool playing_ = false;
};

}  // namespace tw::test
