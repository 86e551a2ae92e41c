/*
 * Fits the fixed reference layout onto a screen and finds the canvas that governs an object by
 * walking up its parents.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"

namespace rc {

void Canvas::describe(Schema<Canvas>& s) { s.field("sortOrder", &Canvas::sortOrder).field("camera", &Canvas::camera); }

CanvasPlacement Canvas::placement_for(vec2 screen) {
  CanvasPlacement p;
  // The smaller ratio keeps the whole layout visible: 1600 x 1200 gives min(2, 2.5) = 2, and the
  // spare 240 pixels of height split into an offset of (0, 120).
  p.scale = std::max(0.0f, std::min(screen.x / kReferenceSize.x, screen.y / kReferenceSize.y));
  p.offset = (screen - kReferenceSize * p.scale) * 0.5f;
  return p;
}

CanvasPlacement Canvas::placement() const { return placement_for(engine().service<Input>().screen_size()); }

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
