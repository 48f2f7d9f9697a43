#include "app/system_platform.h"

#include "app/system_sound.h"
#include "native_seams.h"
#include "platform/application_pump.h"
#include "platform/immediate_program_end.h"
#include "platform/process_launcher.h"
#include "platform/qt_dialogs.h"
#include "platform/qt_screen.h"
#include "platform/system_clock.h"

#include <QThreadPool>

#include <optional>

namespace tw {

// Each real implementation is made only when no other was chosen: some take a bus, a sound
// server or the screen as they are made.
struct SystemPlatform::Real {
    std::optional<SystemClock> clock;
    std::unique_ptr<DeferredSoundDevice> sound;
    std::optional<QtDialogs> dialogs;
    std::optional<ProcessLauncher> launcher;
    std::optional<QtScreen> screen;
    // May hold on to the clock above; members are destroyed in reverse order, so the pump goes
    // first.
    std::optional<ApplicationPump> pump;
    // Not optional: it is made along with Real and used when no other end was chosen.
    ImmediateProgramEnd end;
    std::optional<NativeKeepAwake> awake;
    std::optional<NativeNotifier> notifier;
};

namespace {

constexpr int kPooledThreadIdleMs = 2000;

template <typename Seam, typename Made, typename... Args>
Seam& chosenOrReal(Seam* chosen, std::optional<Made>& real, Args&&... args) {
    // Returning here leaves the optional empty, so the real constructor never runs.
    if (chosen) return *chosen;
    return real.emplace(std::forward<Args>(args)...);
}

}  // namespace

SystemPlatform::SystemPlatform(const Choices& choices) : real_(std::make_unique<Real>()) {
    // Qt's raster painting hands the spans of a large fill (a button's rounded frame) to the
    // global thread pool, which starts a thread per core for them and keeps each idle for half
    // a minute. The program's few controls gain nothing by it: one pooled thread, let go soon.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(kPooledThreadIdleMs);
    Real& r = *real_;
    Clock& clock = chosenOrReal(choices.clock, r.clock);
    platform_ = std::make_unique<Platform>(Platform{
        clock,
        choices.sound ? *choices.sound : *(r.sound = makeSystemSound()),
        chosenOrReal(choices.dialogs, r.dialogs),
        chosenOrReal(choices.launcher, r.launcher),
        chosenOrReal(choices.screen, r.screen),
        chosenOrReal(choices.pump, r.pump, clock),
        choices.end ? *choices.end : r.end,
        chosenOrReal(choices.awake, r.awake),
        chosenOrReal(choices.notifier, r.notifier),
    });
}

SystemPlatform::SystemPlatform() : SystemPlatform(Choices{}) {}

void SystemPlatform::prepareSound() {
    if (real_->sound) real_->sound->prepare();
}

SystemPlatform::~SystemPlatform() = default;

}  // namespace tw
