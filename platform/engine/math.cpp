#include "platform/engine/math.hpp"

#include <cmath>

namespace rc {

namespace {
float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  return a;
}
}  // namespace

vec3 quat_to_euler(quat q) {
  // Rotation matrix of qy*qx*qz; x comes from the z column's y element.
  const glm::mat3 m = glm::mat3_cast(q);
  // glm is column-major: m[col][row].
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: only the sum of y and z is defined; put it all in y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return vec3(wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z)));
}

quat look_rotation(vec3 dir, vec3 up) {
  if (glm::dot(dir, dir) < 1e-12f) return quat_identity();
  const vec3 f = glm::normalize(dir);
  vec3 r = glm::cross(up, f);
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(vec3(0, 0, 1), f);
  if (glm::dot(r, r) < 1e-12f) r = vec3(1, 0, 0);
  r = glm::normalize(r);
  const vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace rc
