/*
 * Applies one random turn at activation; an unselected axis gets 0 and draws nothing from the
 * engine's generator.
 */
#include "flight/random_initial_rotation.hpp"

#include "platform/engine/engine.hpp"

namespace rc {

void RandomInitialRotation::on_activate() {
  Random& r = engine().random();
  const float x = rotateX ? r.range(minVal, maxVal) : 0.0f;
  const float y = rotateY ? r.range(minVal, maxVal) : 0.0f;
  const float z = rotateZ ? r.range(minVal, maxVal) : 0.0f;
  transform().rotate_self(vec3(x, y, z));
}

}  // namespace rc
