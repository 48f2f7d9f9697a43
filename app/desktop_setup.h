#pragma once

class QApplication;

namespace tw {

// Makes the application look like a Japanese desktop program wherever it runs: Qt's own
// Japanese translation, a Japanese gothic in place of the Windows font, that font as the
// default, and the program's icon and desktop entry.
void setUpJapaneseDesktop(QApplication& app);

}  // namespace tw
