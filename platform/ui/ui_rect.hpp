#pragma once
#include "platform/engine/math.hpp"

namespace rc {

// An axis-aligned rectangle: its lower-left corner and its size (y up).
struct UiRect {
  vec2 min{0.0f};
  vec2 size{0.0f};

  vec2 max() const { return min + size; }
  vec2 center() const { return min + size * 0.5f; }
  // Edges included, so a point on the border counts as inside.
  bool contains(vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

}  // namespace rc
