#pragma once
#include "platform/engine/registry.hpp"

namespace rc {

// The coin shop's components.
void register_shop_components(ComponentRegistry& registry);

}  // namespace rc
