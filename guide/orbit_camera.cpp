#include "guide/orbit_camera.hpp"

#include <cmath>

namespace rc {

void OrbitCamera::late_update() {
  if (!started_) {
    // Where it would be had it circled since the game started, as the demo airplane does.
    angle_ = std::fmod(startAngle + degreesPerSecond * float(engine().unscaled_time()), 360.0f);
    started_ = true;
  }
  // The target may be made after the camera (by a component further down the scene).
  if (!followed_) followed_ = engine().find(target);
  const GameObject* t = followed_.get();
  if (!t) return;
  angle_ = std::fmod(angle_ + degreesPerSecond * engine().delta_time(), 360.0f);
  const vec3 centre = t->transform().position();
  const float a = glm::radians(angle_);
  const vec3 eye = centre + vec3(std::sin(a) * distance, height, std::cos(a) * distance);
  const quat plain = look_rotation(centre - eye);
  const vec3 look = centre + right_of(plain) * lookOffset.x + up_of(plain) * lookOffset.y;
  transform().set_position(eye);
  transform().set_rotation(look_rotation(look - eye));
}

}  // namespace rc
