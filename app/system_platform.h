#pragma once

#include "platform/platform.h"

#include <memory>

namespace tw {

// The real platform: every seam to the machine wired to its real implementation, in one
// place, for the program and for whatever runs the program's real parts (the pictures, the
// benchmarks, the end-to-end tests). A seam given in `Choices` is used instead of the real
// one, which is then never made: a double, or a real one that needs a hand in its making.
class SystemPlatform {
public:
    struct Choices {
        Clock* clock = nullptr;
        SoundDevice* sound = nullptr;
        Dialogs* dialogs = nullptr;
        Launcher* launcher = nullptr;
        Screen* screen = nullptr;
        EventPump* pump = nullptr;
        ProgramEnd* end = nullptr;
        KeepAwake* awake = nullptr;
        Notifier* notifier = nullptr;
    };

    SystemPlatform();
    explicit SystemPlatform(const Choices& choices);
    ~SystemPlatform();
    SystemPlatform(const SystemPlatform&) = delete;
    SystemPlatform& operator=(const SystemPlatform&) = delete;

    Platform& platform() { return *platform_; }
    // Makes the real sound device ready now (it is made when first needed otherwise), so that
    // a run that is coming does not wait for it.
    void prepareSound();

private:
    struct Real;
    std::unique_ptr<Real> real_;
    std::unique_ptr<Platform> platform_;
};

}  // namespace tw
