/*
 * Adds UI component types to the given registry, each under a string equal to its class name,
 * which is the key the registry receives for that type.
 */
#include "platform/ui/ui_components.hpp"

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/pointer_calls.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void register_ui_components(ComponentRegistry& registry) {
  registry.add<Canvas>("Canvas");
  registry.add<RectTransform>("RectTransform");
  registry.add<Image>("Image");
  registry.add<Text>("Text");
  registry.add<Button>("Button");
  registry.add<PointerCalls>("PointerCalls");
}

}  // namespace rc
