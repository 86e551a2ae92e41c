/*
 * Each physics step gathers the two pads' values into FlightControls and hands them to fly, which
 * ramps the throttle and derives turn, pushes and speed cap from it. Contacts set onCollision,
 * which blocks roll and lets the throttle fall to idle. Nothing moves until the wait started at
 * activation sets canFly.
 */
#include "flight/rc_toy.hpp"

#include <algorithm>
#include <cmath>

#include "flight/player_settings.hpp"
#include "flight/rc_joystick.hpp"
#include "flight/rc_throttle.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefs/pref_store.hpp"

namespace rc {

void RCToy::on_activate() {
  canFly = false;
  instance.set(this);
  m_Body = get_component<Rigidbody>();
  if (!m_Body) engine().log().error("RCToy on " + object().name() + ": the object has no Rigidbody");
  onCollision = true;
  if (PlayerSettings::load(engine().service<PrefStore>(), nullptr).turn_assist()) turnAssist = kTurnAssistOn;
  start_routine(FlyWithin(3));
}

Routine RCToy::FlyWithin(float tm) {
  co_await wait_seconds(tm);
  canFly = true;
}

// With the defaults a climb from 0 to 1 takes about 1000 steps, and falling is 1.5 times slower. A
// throttle at its target also steps down, so it hovers around it. In flight it stops falling near
// 1 / 2 = 0.5, even for a target of 0.
void RCToy::update_throttle(float target) {
  float& t = currentThrottle;
  if (t < target)
    t += increment;
  else if ((onCollision && t > 0.0f) || (!onCollision && t > maxThrottle / onFlightBrakeDivider))
    t -= increment / brakeDivider;
}

void RCToy::fixed_update() {
  if (!canFly || !m_Body) return;
  RCJoystick* stick = RCJoystick::instance.get();
  RCThrottle* throttle = RCThrottle::instance.get();
  if ((!stick || !throttle) && !missing_controls_logged_) {
    engine().log().error("RCToy: the scene has no RCJoystick or RCThrottle; flying with idle controls");
    missing_controls_logged_ = true;
  }
  FlightControls c;
  c.stick_h = stick ? stick->Horizontal() : 0.0f;
  c.stick_v = stick ? stick->Vertical() : 0.0f;
  c.throttle_h = throttle ? throttle->Horizontal() : 0.0f;
  c.target = throttle ? throttle->Vertical() : 0.0f;
  fly(*m_Body, c, engine().fixed_delta_time());
}

void RCToy::fly(Rigidbody& body, const FlightControls& c, float dt) {
  update_throttle(c.target);
  const float t = currentThrottle;

  const float roll = onCollision ? 0.0f : -(c.stick_h * rate * t);
  // Pitch grows with the square of the throttle: at 0.5 full stick gives 3.75 degrees per second,
  // against 7.5 for roll.
  const float pitch = c.stick_v * rate * t * t;
  const quat current = body.rotation();
  float yaw = c.throttle_h * yawRate;
  if (turnAssist != 0.0f && !onCollision) {
    // A right wing down (bank to the right) turns the nose to the right, as a rudder would.
    const float bank = glm::degrees(std::asin(std::clamp(-right_of(current).y, -1.0f, 1.0f)));
    // At 0.5 a 30 degree right bank adds 15 degrees per second.
    yaw += turnAssist * bank;
  }
  m_EulerAngleVelocity = vec3(pitch, yaw, roll);

  // The step's turn is applied in the body's own frame.
  body.move_rotation(current * euler_to_quat(m_EulerAngleVelocity * dt));
  // Taken from the rotation before this step's turn.
  const vec3 forward = forward_of(current);
  body.add_velocity_change(forward * t * throttleRate);
  body.add_velocity_change(vec3(0.0f, 1.0f, 0.0f) * (t * throttleRate) / liftDivider);

  // The pushes above are queued for the coming step, so the cap acts on the carried velocity.
  const float limit = std::max(t * maxSpeed, minSpeed) * t;
  // With the defaults the limit is 5 at throttle 1 and max(2.5, 2) * 0.5 = 1.25 at 0.5. Exceeding
  // it implies a speed above 0, so the division below is defined.
  const vec3 v = body.velocity();
  const float speed2 = glm::dot(v, v);
  if (speed2 > limit * limit) body.set_velocity(v / std::sqrt(speed2) * limit);
}

void RCToy::on_contact_begin(GameObject& other) {
  if (other.compare_tag("Runway"))
    onCollision = true;
  else
    engine().load_scene("Crashed");
}

void RCToy::on_contact_end(GameObject&) { onCollision = false; }

}  // namespace rc
