#pragma once
// The root of a UI layout: the 800 x 480 reference layout scaled to the screen by
// min(w / 800, h / 480) and centred. Canvases are drawn, and hit, in sortOrder; a canvas with
// no camera is an overlay drawn over the 3D view.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"
#include "platform/ui/ui_rect.hpp"

namespace rc {

// Where the reference layout lands on a screen of the given size, in pixels.
struct CanvasPlacement {
  float scale = 0.0f;
  vec2 offset{0.0f};  // the reference area's lower-left corner on the screen

  vec2 to_screen(vec2 ref) const { return offset + ref * scale; }
  vec2 to_reference(vec2 screen) const { return (screen - offset) / scale; }
};

class Canvas final : public Component {
 public:
  static constexpr vec2 kReferenceSize{800.0f, 480.0f};

  int sortOrder = 0;
  ObjectRef camera;  // null: an overlay

  static void describe(Schema<Canvas>& s);

  static CanvasPlacement placement_for(vec2 screen);
  // The placement on the current screen (Input::screen_size(); the reference size without input).
  CanvasPlacement placement() const;
  static UiRect reference_rect() { return {vec2(0.0f), kReferenceSize}; }
  // The component that stands for the canvas's camera in pointer events (null for an overlay).
  const Component* camera_component() const;
};

// The canvas an object's UI belongs to: the nearest one on the object or above it.
Canvas* canvas_of(const GameObject& obj);

}  // namespace rc
