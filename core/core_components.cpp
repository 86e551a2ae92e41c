#include "core/core_components.hpp"

namespace rc {

void register_core_components(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace rc
