#include "platform/ui/ui_components.hpp"

namespace rc {

void register_ui_components(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace rc
