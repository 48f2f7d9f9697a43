#pragma once

#include "platform/program_end.h"

namespace tw {

// The real end: the process stops where it stands.
class ImmediateProgramEnd final : public ProgramEnd {
public:
    void endNow() override;
};

}  // namespace tw
