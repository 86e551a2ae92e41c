/*
 * Works out where a canvas lands on the screen: placement_for turns the safe area left by the
 * insets into a scale, an offset and a size, and placement feeds it Input's current values.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"

namespace rc {

void Canvas::describe(Schema<Canvas>& s) { s.field("sortOrder", &Canvas::sortOrder).field("camera", &Canvas::camera); }

CanvasPlacement Canvas::placement_for(vec2 screen, const SafeInsets& insets) {
  // Insets larger than the screen leave an empty safe area, never a negative one.
  const vec2 lo = glm::clamp(vec2(insets.left, insets.bottom), vec2(0.0f), screen);
  const vec2 hi = glm::clamp(screen - vec2(insets.right, insets.top), lo, glm::max(screen, lo));
  const vec2 safe = hi - lo;
  CanvasPlacement p;
  p.scale = std::max(0.0f, std::min(safe.x / kReferenceSize.x, safe.y / kReferenceSize.y));
  p.offset = lo;
  // On a 1000 x 480 screen without insets the scale is min(1.25, 1) = 1 and the area 1000 x 480. A
  // zero scale takes the reference size, which avoids dividing by zero.
  p.area = p.scale > 0.0f ? safe / p.scale : kReferenceSize;
  return p;
}

CanvasPlacement Canvas::placement() const {
  const Input& input = engine().service<Input>();
  return placement_for(input.screen_size(), input.safe_insets());
}

const Component* Canvas::camera_component() const {
  if (!camera || camera->components().empty()) return nullptr;
  return camera->components().front().get();
}

Canvas* canvas_of(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->parent())
    if (auto* c = o->get_component<Canvas>()) return c;
  return nullptr;
}

}  // namespace rc
