#pragma once
// A box collider: `size` is the full extent along the object's axes, centred on `center`.
#include "platform/physics/collider.hpp"

namespace rc {

class BoxCollider : public Collider {
 public:
  vec3 size{1.0f};

  static void describe(Schema<BoxCollider>& s) {
    s.field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("isTrigger", &BoxCollider::isTrigger);
  }
  ColliderShape make_shape(vec3 scale) const override;
};

}  // namespace rc
