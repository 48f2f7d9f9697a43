#pragma once

#include "platform/sound_device.h"

#include <QHash>

namespace tw::pictures {

// A silent sound device whose files have the lengths it is given; the pictures need the
// run's progress, not its sound.
class ScriptedSoundDevice final : public SoundDevice {
public:
    explicit ScriptedSoundDevice(QHash<QString, qint32> lengths);

    void close() override;
    void setFileName(const QString& path) override;
    void open() override;
    void play() override;
    qint32 length() const override;

    // How many times Play was sent: a run past its preparation has sent it at least once.
    int plays() const { return plays_; }

private:
    QHash<QString, qint32> lengths_;
    QString chosen_;
    qint32 openLength_ = 0;
    int plays_ = 0;
};

}  // namespace tw::pictures
