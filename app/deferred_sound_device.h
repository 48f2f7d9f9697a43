#pragma once

#include "platform/sound_device.h"

#include <QString>

#include <functional>
#include <memory>

namespace tw {

// The sound device, made only when it is first needed or when a run is coming: a start then
// loads none of the sound libraries (the decoders and the sound server's client), which an
// idle program never uses. Until it is made it holds no file; where it cannot be made, a file
// opened has length 0 and is never heard, and fault() says that no output took it.
class DeferredSoundDevice final : public SoundDevice {
public:
    // Makes the real device, or gives nothing and says why in `error`.
    using Maker = std::function<std::unique_ptr<SoundDevice>(QString& error)>;

    explicit DeferredSoundDevice(Maker make);
    ~DeferredSoundDevice() override;
    DeferredSoundDevice(const DeferredSoundDevice&) = delete;
    DeferredSoundDevice& operator=(const DeferredSoundDevice&) = delete;

    // Makes the device now, so that its first use waits for nothing.
    void prepare();

    void close() override;
    void setFileName(const QString& path) override;
    void open() override;
    void play() override;
    qint32 length() const override;
    SoundFault fault() const override;
    bool sounding() const override;

private:
    SoundDevice* device();

    Maker make_;
    std::unique_ptr<SoundDevice> device_;
    bool tried_ = false;
    // A file was played while there was no device to hear it.
    bool unheard_ = false;
};

}  // namespace tw
