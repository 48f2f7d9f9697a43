/*
 * Answers Screen's questions from Qt's application state, keeping none of its own.
 */
#pragma once

#include "platform/screen.h"

namespace tw {

class QtScreen final : public Screen {
public:
    QSize size() const override;
    double logicalDpi() const override;
    bool reportsMinimised() const override;
    bool programActive() const override;
};

}  // namespace tw
