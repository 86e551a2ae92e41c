#include "flight/left_handed_layout.hpp"

#include "flight/player_settings.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rc {

void LeftHandedLayout::on_activate() {
  RectTransform* rect = get_component<RectTransform>();
  if (!rect || !PlayerSettings::load(engine().service<PrefStore>(), nullptr).left_handed()) return;
  // The mirror image of a rectangle anchored at a point, with the pivot kept: the anchor flips
  // and the position is measured from the other side.
  const vec2 lo = rect->anchorMin, hi = rect->anchorMax;
  rect->anchorMin.x = 1.0f - hi.x;
  rect->anchorMax.x = 1.0f - lo.x;
  rect->anchoredPosition.x = (2.0f * rect->pivot.x - 1.0f) * rect->sizeDelta.x - rect->anchoredPosition.x;
}

}  // namespace rc
