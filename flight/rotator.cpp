/*
 * Spins the object by one random amount shared by its selected axes, so they turn equally fast.
 */
#include "flight/rotator.hpp"

#include "platform/engine/engine.hpp"

namespace rc {

void Rotator::on_activate() { rSpeed = engine().random().range(minVal, maxVal); }

void Rotator::update() {
  transform().rotate_self(vec3(rotateX ? rSpeed : 0.0f, rotateY ? rSpeed : 0.0f, rotateZ ? rSpeed : 0.0f));
}

}  // namespace rc
