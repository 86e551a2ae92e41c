/*
 * Builds Bullet's box from half extents, so a size of 2 at scale -3 gives 3.
 */
#include "platform/physics/box_collider.hpp"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/engine.hpp"
#include "platform/physics/bullet_convert.hpp"

namespace rc {

ColliderShape BoxCollider::make_shape(vec3 scale) const {
  const vec3 half = glm::abs(size * scale) * 0.5f;
  // Written as a negated test so that NaN is refused along with zero.
  if (!(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f)) {
    engine().log().error("BoxCollider on " + object().name() + ": size must be positive");
    return {};
  }
  return {std::make_unique<btBoxShape>(physics_detail::to_bt(half)), vec3(0.0f)};
}

}  // namespace rc
