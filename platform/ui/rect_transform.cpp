/*
 * Computes a rectangle from its anchors, pivot and size, either in a given parent or through the
 * whole parent chain.
 */
#include "platform/ui/rect_transform.hpp"

#include "platform/ui/ui_layout.hpp"

namespace rc {

void RectTransform::describe(Schema<RectTransform>& s) {
  s.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("anchoredPosition", &RectTransform::anchoredPosition);
}

// With the default fields in an 800 x 480 parent at the origin, both anchors land on (400, 240),
// the size is 100 x 100 and the lower-left corner is (350, 190).
UiRect RectTransform::rect_in(const UiRect& parent) const {
  const vec2 a_min = parent.min + anchorMin * parent.size;
  const vec2 a_max = parent.min + anchorMax * parent.size;
  const vec2 size = (a_max - a_min) + sizeDelta;
  const vec2 reference = a_min + pivot * (a_max - a_min);
  return {reference + anchoredPosition - pivot * size, size};
}

UiRect RectTransform::canvas_rect() const { return layout_rect(object()); }

vec2 RectTransform::pivot_point() const {
  const UiRect r = canvas_rect();
  return r.min + pivot * r.size;
}

}  // namespace rc
