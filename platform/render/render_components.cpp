#include "platform/render/render_components.hpp"

#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/primitive.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/scroll_list.hpp"

namespace rc {

void register_render_components(ComponentRegistry& registry) {
  registry.add<Camera>("Camera");
  registry.add<Primitive>("Primitive");
  registry.add<Light>("Light");
  // The text field and the scrolling list are UI pieces, but the window drives them (text
  // input, the wheel) and the renderer clips to them, so they are listed with it.
  registry.add<InputField>("InputField");
  registry.add<ScrollList>("ScrollList");
}

}  // namespace rc
