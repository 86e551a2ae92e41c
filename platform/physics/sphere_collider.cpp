/*
 * Builds a Bullet sphere from the radius and the object's scale, or logs an error and returns an
 * empty shape.
 */
#include "platform/physics/sphere_collider.hpp"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/engine.hpp"

namespace rc {

ColliderShape SphereCollider::make_shape(vec3 scale) const {
  const vec3 s = glm::abs(scale);
  const float r = radius * std::max(s.x, std::max(s.y, s.z));
  // Negated so that a NaN radius is refused too.
  if (!(r > 0.0f)) {
    engine().log().error("SphereCollider on " + object().name() + ": radius must be positive");
    return {};
  }
  return {std::make_unique<btSphereShape>(r), vec3(0.0f)};
}

}  // namespace rc
