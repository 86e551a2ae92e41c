/*
 * Scales a capsule and builds the Bullet shape for its axis, the height following that axis and
 * the radius the larger of the other two scales.
 */
#include "platform/physics/capsule_collider.hpp"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/engine.hpp"

namespace rc {

ColliderShape CapsuleCollider::make_shape(vec3 scale) const {
  if (direction < 0 || direction > 2) {
    engine().log().error("CapsuleCollider on " + object().name() + ": direction must be 0, 1 or 2");
    return {};
  }
  const vec3 s = glm::abs(scale);
  const int a = direction, b = (direction + 1) % 3, c = (direction + 2) % 3;
  const float r = radius * std::max(s[b], s[c]);
  const float length = height * s[a];
  if (!(r > 0.0f) || !(length >= 0.0f)) {
    engine().log().error("CapsuleCollider on " + object().name() + ": radius must be positive");
    return {};
  }
  // Bullet measures only the straight part between the caps.
  const float straight = std::max(length - 2.0f * r, 0.0f);
  std::unique_ptr<btCollisionShape> shape;
  // With direction 1, radius 0.5, height 2 and scale (1, 2, 3), r is 1.5, length 4 and straight 1;
  // a length shorter than both caps leaves a sphere.
  if (a == 0)
    shape = std::make_unique<btCapsuleShapeX>(r, straight);
  else if (a == 1)
    shape = std::make_unique<btCapsuleShape>(r, straight);
  else
    shape = std::make_unique<btCapsuleShapeZ>(r, straight);
  return {std::move(shape), vec3(0.0f)};
}

}  // namespace rc
