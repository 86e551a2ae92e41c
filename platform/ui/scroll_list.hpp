#pragma once
// A vertical list: the active children with a RectTransform are stretched across the list's
// width and stacked from the top down, `spacing` apart, and the stack scrolls with a drag on the
// list or the mouse wheel over it. The renderer clips the children to the list's rectangle.
#include "platform/engine/component.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class ScrollList : public Component {
 public:
  float spacing = 4.0f;         // reference units between rows
  float padding = 0.0f;         // above the first row, below the last and at both sides
  float wheelStep = 40.0f;      // reference units per wheel notch
  float scrollPosition = 0.0f;  // how far the stack has moved up, 0 at the top

  static void describe(Schema<ScrollList>& s);

  // After the frame's updates: lays the rows out (so rows added this frame are placed before
  // they are drawn).
  void late_update() override;
  void on_pointer_down(const PointerEvent& ev) override;
  void on_drag(const PointerEvent& ev) override;

  // Moves the stack by `delta` reference units (positive: later rows come into view), kept
  // between the top and the point where the last row reaches the bottom.
  void scroll_by(float delta);
  // The height of all rows with their spacing and padding.
  float content_height() const;
  // Lays the rows out now.
  void layout();

  // Scrolls the topmost list under a screen point by wheel notches (positive: up, as SDL reports
  // a wheel turned away from the player); false when no list is there.
  static bool wheel_at(const Engine& engine, vec2 screen, float notches);

 private:
  float max_scroll() const;
  float last_drag_y_ = 0.0f;
};

}  // namespace rc
