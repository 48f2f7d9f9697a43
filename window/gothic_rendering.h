#pragma once

#include <QStringList>

class QFont;

namespace tw {

// How the system is asked to draw the windows' gothic, where its own way differs from what the
// font asks for by itself.
void useSystemGothicRendering(QFont& font);

// The families the windows' font asks for: the gothic itself where the system's font mapper
// finds it by that name, or else those of its substitutes that are installed, in their order.
QStringList systemGothicFamilies(const QString& gothic, const QStringList& substitutes);

}  // namespace tw
