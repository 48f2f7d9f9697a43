#pragma once

#include <QString>

namespace tw {

// The text of the version box.
QString aboutText();

}  // namespace tw
