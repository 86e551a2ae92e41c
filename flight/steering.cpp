#include "flight/steering.hpp"

#include <algorithm>
#include <cmath>

namespace rc {

namespace {

float degrees_between(float from, float to) {
  float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  return d < -180.0f ? d + 360.0f : d;
}

float clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

// Steepest climb and dive the pilot asks for, in degrees of the nose above the horizon.
constexpr float kMaxClimb = 22.0f;
constexpr float kMaxDive = 18.0f;
// Errors at which a control is held fully over, in degrees.
constexpr float kFullYawError = 12.0f;
constexpr float kFullPitchError = 8.0f;

}  // namespace

PilotCommand steer_towards(vec3 position, quat rotation, vec3 target) {
  const vec3 fwd = forward_of(rotation);
  const vec3 right = right_of(rotation);
  const vec3 d = target - position;
  const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);

  const float heading = glm::degrees(std::atan2(fwd.x, fwd.z));
  const float wanted_heading = glm::degrees(std::atan2(d.x, d.z));
  const float nose = glm::degrees(std::asin(std::clamp(fwd.y, -1.0f, 1.0f)));
  const float wanted_nose = std::clamp(glm::degrees(std::atan2(d.y, std::max(horizontal, 1.0f))), -kMaxDive, kMaxClimb);

  PilotCommand c;
  c.yaw = clamp1(degrees_between(heading, wanted_heading) / kFullYawError);
  c.pitch = clamp1((nose - wanted_nose) / kFullPitchError);
  // A raised right wing (right.y > 0) is levelled by rolling right.
  c.roll = clamp1(right.y * 4.0f);
  return c;
}

vec3 circle_point(vec3 centre, float radius, float lead_degrees, vec3 position) {
  const vec3 from = position - centre;
  const float around = std::atan2(from.x, from.z) + glm::radians(lead_degrees);
  return centre + vec3(std::sin(around), 0.0f, std::cos(around)) * radius;
}

}  // namespace rc
