#pragma once
// Scene coordinates: x right, y up, z forward, angles in degrees. Euler angles are composed
// z first, then x, then y, each about the fixed axes; the standard quaternion formulas give the
// game's sign rules as they are (a positive turn about y takes forward to right).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rc {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

inline quat quat_identity() { return quat(1.0f, 0.0f, 0.0f, 0.0f); }

inline quat euler_to_quat(vec3 deg) {
  const vec3 r = glm::radians(deg);
  const quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
  const quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
  const quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
  return qy * qx * qz;
}

// Inverse of euler_to_quat, angles in [0, 360).
vec3 quat_to_euler(quat q);

inline vec3 forward_of(quat q) { return q * vec3(0, 0, 1); }
inline vec3 up_of(quat q) { return q * vec3(0, 1, 0); }
inline vec3 right_of(quat q) { return q * vec3(1, 0, 0); }

// The rotation whose forward points along dir with its up as close to `up` as possible.
quat look_rotation(vec3 dir, vec3 up = vec3(0, 1, 0));

}  // namespace rc
