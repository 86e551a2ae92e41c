#pragma once
// The components that guide a player around the flight: pause, HUD readouts, tips, result
// figures and the mission list.
#include "platform/engine/registry.hpp"

namespace rc {

void register_guide_components(ComponentRegistry& registry);

}  // namespace rc
