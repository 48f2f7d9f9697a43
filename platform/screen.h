#pragma once

#include <QSize>
#include <cmath>

namespace tw {

// The screen the windows are laid out on, and what the window system tells of them.
class Screen {
public:
    virtual ~Screen() = default;

    // Whether the window system tells the program that a window was minimised; a Wayland
    // compositor never does, so there a window on the screen may be out of the user's sight.
    virtual bool reportsMinimised() const = 0;
    // Whether one of the program's windows is the one the user works in.
    virtual bool programActive() const = 0;

    // Size in device-independent pixels.
    virtual QSize size() const = 0;
    // Logical dots per inch, which turn twips (1440 to the inch) into pixels.
    virtual double logicalDpi() const = 0;

    int twipsToPixels(int twips) const {
        return static_cast<int>(std::lround(twips * logicalDpi() / 1440.0));
    }
    int pixelsToTwips(int pixels) const {
        return static_cast<int>(std::lround(pixels * 1440.0 / logicalDpi()));
    }
};

}  // namespace tw
