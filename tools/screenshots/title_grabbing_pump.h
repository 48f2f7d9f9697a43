#pragma once

#include "platform/clock.h"
#include "platform/event_pump.h"

#include <QString>

namespace tw::test {
class FakeSoundDevice;
}

namespace tw::pictures {

// Dispatches events like the program's own pump and, at the first pump after the run's first
// Play, takes the picture of the title window as the run shows it.
class TitleGrabbingPump final : public EventPump {
public:
    TitleGrabbingPump(const test::FakeSoundDevice& sound, Clock& clock, QString path);
    void pump() override;
    // The pictures need no answer between refreshes: the rest sleeps.
    double waitForEvents(double seconds) override {
        const double start = clock_.monotonicSeconds();
        clock_.sleepFor(seconds);
        return clock_.monotonicSeconds() - start;
    }

    enum class Outcome { NotPlayed, Taken, NoTitleWindow, Failed };
    Outcome outcome() const { return outcome_; }

private:
    const test::FakeSoundDevice& sound_;
    Clock& clock_;
    QString path_;
    Outcome outcome_ = Outcome::NotPlayed;
};

}  // namespace tw::pictures
