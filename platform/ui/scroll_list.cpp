/*
 * Stacks child rows by rewriting their RectTransforms and shifts the stack by scrollPosition.
 * Drags and wheel notches both go through scroll_by(), which clamps the position, and then lay the
 * rows out at once. late_update() repeats the layout each time it runs, so values set on a row's
 * anchors, pivot, width or position do not last, while its height is read and kept.
 */
#include "platform/ui/scroll_list.hpp"

#include <algorithm>

#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

void ScrollList::describe(Schema<ScrollList>& s) {
  s.field("spacing", &ScrollList::spacing)
      .field("padding", &ScrollList::padding)
      .field("wheelStep", &ScrollList::wheelStep)
      .field("scrollPosition", &ScrollList::scrollPosition);
}

float ScrollList::content_height() const {
  float h = 2.0f * padding;
  int rows = 0;
  for (const auto& ch : object().children()) {
    if (!ch->active_self()) continue;
    const auto* rt = ch->get_component<RectTransform>();
    if (!rt) continue;
    h += rt->sizeDelta.y;
    ++rows;
  }
  // Gaps lie only between rows: two rows of 30 with padding 10 and spacing 4 give 20 + 60 + 4 =
  // 84. The max() keeps an empty list from subtracting a gap.
  return h + spacing * float(std::max(0, rows - 1));
}

float ScrollList::max_scroll() const { return std::max(0.0f, content_height() - layout_rect(object()).size.y); }

void ScrollList::scroll_by(float delta) { scrollPosition = std::clamp(scrollPosition + delta, 0.0f, max_scroll()); }

void ScrollList::layout() {
  // Clamped again here because rows may have been removed or resized since the last scroll.
  scrollPosition = std::clamp(scrollPosition, 0.0f, max_scroll());
  float y = padding - scrollPosition;
  for (const auto& ch : object().children()) {
    if (!ch->active_self()) continue;
    auto* rt = ch->get_component<RectTransform>();
    if (!rt) continue;
    // Both anchors sit on the parent's top edge and span its width, so sizeDelta.x is a width
    // correction while sizeDelta.y is the full row height.
    rt->anchorMin = vec2(0.0f, 1.0f);
    rt->anchorMax = vec2(1.0f, 1.0f);
    rt->pivot = vec2(0.5f, 1.0f);
    rt->sizeDelta.x = -2.0f * padding;
    // y counts downwards from the top edge while the layout's y axis points up, hence the sign.
    rt->anchoredPosition = vec2(0.0f, -y);
    y += rt->sizeDelta.y + spacing;
  }
}

void ScrollList::late_update() { layout(); }

void ScrollList::on_pointer_down(const PointerEvent& ev) { last_drag_y_ = ev.position.y; }

void ScrollList::on_drag(const PointerEvent& ev) {
  const Canvas* canvas = canvas_of(object());
  const float scale = canvas ? canvas->placement().scale : 1.0f;
  // Pointer positions are in screen pixels and scrolling is in reference units: 30 pixels at scale
  // 2 scroll by 15. The test avoids dividing by the zero scale of an empty screen.
  if (scale > 0.0f) scroll_by((ev.position.y - last_drag_y_) / scale);
  last_drag_y_ = ev.position.y;
  layout();
}

bool ScrollList::wheel_at(const Engine& engine, vec2 screen, float notches) {
  const auto order = ui_draw_order(engine);
  // Walks the draw order backwards, so the list drawn last, on top, takes the wheel.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    auto* list = (*it)->get_component<ScrollList>();
    if (!list || !list->enabled()) continue;
    const auto r = screen_rect(**it);
    if (!r || !r->contains(screen)) continue;
    list->scroll_by(-notches * list->wheelStep);
    list->layout();
    return true;
  }
  return false;
}

}  // namespace rc
