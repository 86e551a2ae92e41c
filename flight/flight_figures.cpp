/*
 * Works out an airplane's chooser figures in closed form from its model's parameters, without
 * stepping the physics.
 */
#include "flight/flight_figures.hpp"

#include <algorithm>
#include <cmath>

#include "flight/rc_toy.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/physics_world.hpp"

namespace rc {

FlightFigures flight_figures(const RCToy& m, float drag) {
  // The throttle control's top: (1 + 1) × 0.5 + 0.01.
  constexpr float t = 1.01f;
  constexpr float dt = Engine::kFixedStep;
  // The throttle counts twice unless minSpeed wins: maxSpeed 10 and minSpeed 5 give 10.1 × 1.01 =
  // 10.201, while minSpeed 20 gives 20.2.
  const float limit = std::max(t * m.maxSpeed, m.minSpeed) * t;
  const float forward = t * m.throttleRate;
  // Gravity is added, so kGravity must be negative for this to be the net upward push.
  const float up = forward / m.liftDivider + PhysicsWorld::kGravity * dt;
  const float push = std::sqrt(forward * forward + up * up);
  FlightFigures f;
  f.top_speed = (limit + push) / (1.0f + dt * drag);
  f.climb = push > 0.0f ? f.top_speed * up / push : 0.0f;
  f.turn_rate = m.yawRate;
  return f;
}

}  // namespace rc
