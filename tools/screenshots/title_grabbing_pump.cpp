#include "tools/screenshots/title_grabbing_pump.h"

#include "support/fake_sound_device.h"
#include "tools/screenshots/window_pictures.h"

#include <QApplication>
#include <utility>

namespace tw::pictures {

TitleGrabbingPump::TitleGrabbingPump(const test::FakeSoundDevice& sound, Clock& clock,
                                     QString path)
    : sound_(sound), clock_(clock), path_(std::move(path)) {}

void TitleGrabbingPump::pump() {
    QApplication::processEvents(QEventLoop::AllEvents);
    if (outcome_ != Outcome::NotPlayed || !sound_.log.contains(QStringLiteral("Play"))) {
        return;
    }
    QWidget* title = visibleTopLevel(QStringLiteral("Title"));
    if (title == nullptr) {
        outcome_ = Outcome::NoTitleWindow;
        return;
    }
    // The run has shown the window only a moment ago; the wait delays this one pump, and the
    // run goes on from there as after any slow pump.
    const bool shown = waitUntilShown(*title);
    outcome_ = shown && savePicture(*title, path_) ? Outcome::Taken : Outcome::Failed;
}

}  // namespace tw::pictures
