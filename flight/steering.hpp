#pragma once
// How a scripted pilot steers: the control values that turn an airplane towards a point, and
// the point to aim at on a circle flown round and round. The game's scripted pilot and the
// menu's demo flight both fly with these.
#include "platform/engine/math.hpp"

namespace rc {

// What the pilot wants from the controls, each from -1 to 1.
struct PilotCommand {
  float yaw = 0.0f;    // throttle control sideways: + turns the nose right
  float pitch = 0.0f;  // stick up and down: + lowers the nose
  float roll = 0.0f;   // stick sideways: + rolls to the right
};

// The command that turns an airplane at `position` with rotation `rotation` towards `target`.
PilotCommand steer_towards(vec3 position, quat rotation, vec3 target);

// A point on the level circle round `centre` a little ahead of an airplane at `position`:
// `lead_degrees` further round, the way the circle is flown (clockwise seen from above).
vec3 circle_point(vec3 centre, float radius, float lead_degrees, vec3 position);

}  // namespace rc
