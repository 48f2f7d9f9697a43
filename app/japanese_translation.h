#pragma once

class QCoreApplication;

namespace tw {

// Loads Qt's own Japanese translation, so that standard buttons and dialogs read
// "はい(Y)", "いいえ(N)", "キャンセル". Returns false (and says why on stderr) if it is missing.
bool installQtJapaneseTranslation(QCoreApplication& app);

}  // namespace tw
