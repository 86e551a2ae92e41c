#pragma once
// The root of a UI layout: the 800 x 480 reference layout scaled to the screen's safe area by
// min(w / 800, h / 480), the canvas's own rectangle stretched over the whole safe area, so that
// what is anchored to an edge keeps to that edge and what is centred stays in the middle on a
// screen of any shape (on an 800 x 480 screen the two are the same). Canvases are drawn, and
// hit, in sortOrder; a canvas with no camera is an overlay drawn over the 3D view.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_rect.hpp"

namespace rc {

// Where a canvas lands on a screen, in pixels.
struct CanvasPlacement {
  float scale = 0.0f;
  vec2 offset{0.0f};          // the canvas rectangle's lower-left corner on the screen
  vec2 area{800.0f, 480.0f};  // the canvas rectangle's size in reference units

  vec2 to_screen(vec2 ref) const { return offset + ref * scale; }
  vec2 to_reference(vec2 screen) const { return (screen - offset) / scale; }
};

class Canvas final : public Component {
 public:
  static constexpr vec2 kReferenceSize{800.0f, 480.0f};

  int sortOrder = 0;
  ObjectRef camera;  // null: an overlay

  static void describe(Schema<Canvas>& s);

  // On a screen of the given size, with the UI kept inside the insets.
  static CanvasPlacement placement_for(vec2 screen, const SafeInsets& insets = {});
  // The placement on the current screen (Input's screen size and safe insets).
  CanvasPlacement placement() const;
  // The canvas's own rectangle, in reference units.
  UiRect rect() const { return {vec2(0.0f), placement().area}; }
  static UiRect reference_rect() { return {vec2(0.0f), kReferenceSize}; }
  // The component that stands for the canvas's camera in pointer events (null for an overlay).
  const Component* camera_component() const;
};

// The canvas an object's UI belongs to: the nearest one on the object or above it.
Canvas* canvas_of(const GameObject& obj);

}  // namespace rc
