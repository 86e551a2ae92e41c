#include "platform/render/render_components.hpp"

namespace rc {

void register_render_components(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace rc
