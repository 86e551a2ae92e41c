#pragma once
#include "platform/engine/registry.hpp"

namespace rc {
// Every component class that content files may name, in one list.
void register_all_components(ComponentRegistry& registry);
}  // namespace rc
