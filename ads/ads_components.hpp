#pragma once
#include "platform/engine/registry.hpp"

namespace rc {

// Registers the advertising components: house ads, the two ad networks' controllers and the
// placements that scenes carry.
void register_ads_components(ComponentRegistry& registry);

}  // namespace rc
