// Countdowns confirmed with 確定 in the real windows, run by the real clock and Timer1: how
// long after its deadline each scheduled run starts. Run by bench/countdown-bench.sh. The
// sound device is the tests' double: the moment a run starts does not depend on it.

#include "app/program.h"
#include "core/message.h"
#include "core/schedule.h"
#include "mainwindow/main_window.h"
#include "platform/application_pump.h"
#include "platform/system_clock.h"
#include "settings/numeric_field.h"
#include "settings/settei.h"
#include "support/fake_dialogs.h"
#include "support/fake_keep_awake.h"
#include "support/fake_notifier.h"
#include "support/fake_sound_device.h"

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace tw;

namespace {

// The real pump, noting on the boot clock when a run first pumps: right after the first
// entry of its preparation pass, microseconds after the tick started it.
class MarkingPump final : public EventPump {
public:
    explicit MarkingPump(const Clock& clock) : clock_(clock), inner_(clock) {}
    void pump() override {
        if (!firstAt) firstAt = clock_.bootSeconds();
        inner_.pump();
    }
    double waitForEvents(double seconds) override { return inner_.waitForEvents(seconds); }
    std::optional<double> firstAt;

private:
    const Clock& clock_;
    ApplicationPump inner_;
};

void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SystemClock clock;
    test::FakeSoundDevice sound;
    test::FakeDialogs dialogs;  // the question after 確定 is answered No
    test::FakeLauncher launcher;
    test::FakeScreen screen;
    MarkingPump pump(clock);
    test::FakeProgramEnd end;
    test::FakeKeepAwake awake;
    test::FakeNotifier notifier;
    Platform platform{clock, sound, dialogs, launcher, screen, pump, end, awake, notifier};
    Program program{platform};
    Message& message = program.message();
    Main& main = program.main();
    main.show();
    program.tick().start();
    Settei& settei = program.settei();
    const QString entry = QStringLiteral("/bench/one.wav");
    message.appendEntry(entry);
    sound.lengths[entry] = 100;
    settei.ui.StK->setChecked(true);

    std::printf("Tellwick countdown benchmark: run start against the deadline (tick 200 ms, one aimed at the deadline)\n");
    // The clicks fall at different moments of the second, as a user's do.
    const std::vector<int> clickPhasesMs{137, 611, 883, 402, 59};
    int phase = 0;
    bool allWithinGoal = true;
    for (const int seconds : {10, 60}) {
        const int repeats = seconds == 10 ? 5 : 3;
        std::vector<double> lateMs;
        for (int r = 0; r < repeats; ++r) {
            runEventsFor(clickPhasesMs[static_cast<size_t>(phase++) % clickPhasesMs.size()]);
            settei.ui.KSH->setText(QStringLiteral("0"));
            settei.ui.KSM->setText(QString::number(seconds / 60));
            settei.ui.KSS->setText(QString::number(seconds % 60));
            pump.firstAt.reset();
            // The countdown runs from the click.
            const double deadline = clock.bootSeconds() + seconds;
            settei.Command3_Click();
            while (!pump.firstAt && clock.bootSeconds() < deadline + 20) runEventsFor(20);
            if (!pump.firstAt) {
                std::printf("  %d s countdown: no run within 20 s of the deadline\n", seconds);
                return 1;
            }
            lateMs.push_back((*pump.firstAt - deadline) * 1000);
            runEventsFor(300);  // the run's own 0.1 s entry
        }
        std::sort(lateMs.begin(), lateMs.end());
        std::printf(
            "  %2d s countdown, %d runs: start after the deadline %.1f to %.1f ms "
            "(median %.1f ms)\n",
            seconds, repeats, lateMs.front(), lateMs.back(), lateMs[lateMs.size() / 2]);
        allWithinGoal = allWithinGoal && lateMs.front() >= 0 && lateMs.back() <= 20;
    }
    std::printf("  against the goal (never early, within 20 ms): %s\n",
                allWithinGoal ? "met" : "NOT met");
    return 0;
}
