#pragma once
// A UI rectangle laid out inside its parent's rectangle, in the canvas's reference units
// (the 800 x 480 layout, y up). The anchors pick a part of the parent's rectangle; the size
// adds sizeDelta to it; anchoredPosition places the pivot relative to the anchor reference
// point (the anchors' rectangle at the pivot's fraction).
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"
#include "platform/ui/ui_rect.hpp"

namespace rc {

class RectTransform final : public Component {
 public:
  vec2 anchorMin{0.5f, 0.5f};
  vec2 anchorMax{0.5f, 0.5f};
  vec2 pivot{0.5f, 0.5f};
  vec2 sizeDelta{100.0f, 100.0f};
  vec2 anchoredPosition{0.0f, 0.0f};

  static void describe(Schema<RectTransform>& s);

  // The rectangle laid out inside the given parent rectangle.
  UiRect rect_in(const UiRect& parent) const;
  // The rectangle in its canvas's reference units, through the parent chain.
  UiRect canvas_rect() const;
  vec2 rect_size() const { return canvas_rect().size; }
  // The pivot's position inside the canvas's reference area.
  vec2 pivot_point() const;

  vec2 anchored_position() const { return anchoredPosition; }
  void set_anchored_position(vec2 p) { anchoredPosition = p; }
};

}  // namespace rc
