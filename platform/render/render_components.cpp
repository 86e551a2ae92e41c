#include "platform/render/render_components.hpp"

#include "platform/render/camera.hpp"
#include "platform/render/primitive.hpp"

namespace rc {

void register_render_components(ComponentRegistry& registry) {
  registry.add<Camera>("Camera");
  registry.add<Primitive>("Primitive");
}

}  // namespace rc
