#pragma once
// The platform services a game reaches through its engine (Engine::Services()).

#include "platform/services/Trace.h"

namespace bl {

class Services {
public:
    bl::Trace& GetTrace() { return _trace; }

private:
    bl::Trace _trace;
};

}  // namespace bl
