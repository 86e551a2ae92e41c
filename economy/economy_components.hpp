#pragma once
#include "platform/engine/registry.hpp"

namespace rc {

// Registers the coin, scrambled storage and alert dialog components.
void register_economy_components(ComponentRegistry& registry);

}  // namespace rc
