#include "window/normal_start_state.h"

namespace tw {

// Windows shows a hidden window in the state it is shown with; no hint is left over from a
// minimise to undo.
void startInNormalState(QWidget& /*window*/) {}

}  // namespace tw
