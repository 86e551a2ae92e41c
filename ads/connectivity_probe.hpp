#pragma once
// The connectivity rule of the placements that show primary-network ads: while ads are on, a GET
// of the target's root must succeed, or the game switches to "NoNet". No probe runs in
// development mode. The request goes with the routine that awaits it.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

// What a placement probes: the root of the address the setting holds. Found when the placement
// activates, so the frame that starts the probe asks the heap for less.
std::string probe_address(Engine& engine, const std::string& setting);

// The routine CheckInternetConnection of a placement, probing `address` (from probe_address),
// which the placement keeps while the routine runs.
Routine CheckInternetConnection(Engine& engine, const std::string& address);

// The root "/" of an address given with or without a path; https for a bare host.
std::string probe_root(const std::string& address);

}  // namespace rc
