#pragma once
// The connectivity rule of the placements that show primary-network ads: while ads are on, a GET
// of the target's root must succeed, or the game switches to "NoNet". No probe runs in
// development mode. The request goes with the routine that awaits it.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

// The routine CheckInternetConnection of a placement, probing the address held by the setting.
Routine CheckInternetConnection(Engine& engine, std::string setting);

// The root "/" of an address given with or without a path; https for a bare host.
std::string probe_root(const std::string& address);

}  // namespace rc
