#pragma once

#include <QSize>
#include <cmath>

namespace tw {

// The screen the windows are laid out on.
class Screen {
public:
    virtual ~Screen() = default;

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
