#pragma once

#include <QStringList>

namespace tw {

// The about box's last lines, which differ by system: what the program plays through, and
// the libraries built into it with their licences.
QStringList systemCredits();

}  // namespace tw
