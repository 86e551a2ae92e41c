#pragma once
#include "platform/engine/registry.hpp"

namespace rc {

// Registers the coin and scrambled storage components.
void register_economy_components(ComponentRegistry& registry);

}  // namespace rc
