#pragma once
// Makes the Terrain on the same object solid: a Bullet heightfield over the terrain's own grid.
#include "platform/physics/collider.hpp"

namespace rc {

class TerrainCollider : public Collider {
 public:
  static void describe(Schema<TerrainCollider>& s) {
    s.field("center", &TerrainCollider::center).field("isTrigger", &TerrainCollider::isTrigger);
  }
  ColliderShape make_shape(vec3 scale) const override;
};

}  // namespace rc
