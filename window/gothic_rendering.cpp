#include "window/gothic_rendering.h"

namespace tw {

// fontconfig's settings for the font decide, bold included.
void useSystemGothicRendering(QFont& /*font*/) {}

}  // namespace tw
