#include "platform/physics/physics_components.hpp"

namespace rc {

void register_physics_components(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace rc
