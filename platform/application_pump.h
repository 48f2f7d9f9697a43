#pragma once

#include "platform/event_pump.h"

namespace tw {

class ApplicationPump final : public EventPump {
public:
    void pump() override;
};

class ImmediateProgramEnd final : public ProgramEnd {
public:
    void endNow() override;
};

}  // namespace tw
