#pragma once

#include <QIcon>

namespace tw {

// The program's icon at every size it is drawn in, from the program's own resources, for
// QApplication::setWindowIcon (every window of the program takes it from there).
QIcon applicationIcon();

}  // namespace tw
