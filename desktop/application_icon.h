#pragma once

#include <QIcon>

namespace tw {

// The program's window icon at the sizes window managers draw it in, from the program's own
// resources, for QApplication::setWindowIcon (every window of the program takes it from there).
QIcon applicationIcon();

}  // namespace tw
