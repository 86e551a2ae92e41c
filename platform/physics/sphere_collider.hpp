#pragma once
// A sphere collider of `radius` around `center`; the largest axis of the object's scale applies.
#include "platform/physics/collider.hpp"

namespace rc {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  static void describe(Schema<SphereCollider>& s) {
    s.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
    s.field("isTrigger", &SphereCollider::isTrigger);
  }
  ColliderShape make_shape(vec3 scale) const override;
};

}  // namespace rc
