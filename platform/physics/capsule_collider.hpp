#pragma once
// A capsule collider: `height` is the whole length including both caps, along the object's axis
// `direction` (0 x, 1 y, 2 z); `radius` is that of the caps.
#include "platform/physics/collider.hpp"

namespace rc {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  static void describe(Schema<CapsuleCollider>& s) {
    s.field("center", &CapsuleCollider::center).field("radius", &CapsuleCollider::radius);
    s.field("height", &CapsuleCollider::height).field("direction", &CapsuleCollider::direction);
    s.field("isTrigger", &CapsuleCollider::isTrigger);
  }
  ColliderShape make_shape(vec3 scale) const override;
};

}  // namespace rc
