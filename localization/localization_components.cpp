#include "localization/localization_components.hpp"

namespace rc {

void register_localization_components(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace rc
