#pragma once

#include <memory>

class QWidget;

namespace tw::bench {

// What any Qt window costs that shows a changing figure ten times a second, as a run's
// progress lines do: a bare widget whose four figures change and are repainted, in their own
// small rectangle only, every 100 ms, with no sound and nothing else.
class PaintingFloor {
public:
    PaintingFloor();
    ~PaintingFloor();
    PaintingFloor(const PaintingFloor&) = delete;
    PaintingFloor& operator=(const PaintingFloor&) = delete;

    // Shows the window and lets it be painted whole, before what is measured.
    void show();
    // Changes the figures every 100 ms for `seconds`.
    void refreshFor(double seconds);
    void hide();

private:
    std::unique_ptr<QWidget> window_;
};

}  // namespace tw::bench
