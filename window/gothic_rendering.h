#pragma once

class QFont;

namespace tw {

// How the system is asked to draw the windows' gothic, where its own way differs from what the
// font asks for by itself.
void useSystemGothicRendering(QFont& font);

}  // namespace tw
