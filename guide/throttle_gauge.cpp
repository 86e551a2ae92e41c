#include "guide/throttle_gauge.hpp"

#include <algorithm>

#include "flight/rc_toy.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rc {

void ThrottleGauge::describe(Schema<ThrottleGauge>& s) { s.field("fill", &ThrottleGauge::fill); }

void ThrottleGauge::update() {
  RectTransform* rt = fill ? fill->get_component<RectTransform>() : nullptr;
  if (!rt) return;
  // The throttle's top is 1.01 (the pad's target at its upper edge).
  const float t = RCToy::instance ? RCToy::instance->currentThrottle / 1.01f : 0.0f;
  rt->anchorMax.y = std::clamp(t, 0.0f, 1.0f);
}

}  // namespace rc
