#include "platform/immediate_program_end.h"

#include <cstdio>
#include <cstdlib>

namespace tw {

void ImmediateProgramEnd::endNow() {
    // Ending from inside a handler, perhaps deep inside a playback's event pump: no event
    // loop may unwind and no further handler may run, so the process ends here.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace tw
