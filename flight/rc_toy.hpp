#pragma once
// The flight model of the flown airplane. Three seconds after it becomes active it starts to
// fly: every physics step it follows the throttle control with its own throttle, turns the body
// at rates that grow with that throttle, pushes it forward and straight up, and caps its speed.
// Touching anything but a runway loads the scene "Crashed".
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class Rigidbody;

// The four control values a physics step reads: the stick's two values, the throttle control's
// sideways value and its throttle target (RCThrottle::Vertical).
struct FlightControls {
  float stick_h = 0.0f;
  float stick_v = 0.0f;
  float throttle_h = 0.0f;
  float target = 0.0f;
};

class RCToy : public Component {
 public:
  inline static Slot<RCToy> instance;

  float rate = 15.0f;     // roll and pitch rate, degrees per second at full stick
  float yawRate = 10.0f;  // yaw rate, degrees per second at full sideways throttle control
  // The player's "turn assist": in flight, degrees per second of yaw per degree of bank; 0 (off,
  // the default) leaves the model as it is.
  float turnAssist = 0.0f;
  static constexpr float kTurnAssistOn = 0.5f;
  float throttleRate = 1.0f;  // forward velocity change per step at throttle 1
  float liftDivider = 4.0f;   // the upward push is the forward push divided by this
  float maxSpeed = 5.0f;      // speed-limit factor
  float minSpeed = 2.0f;      // lower bound of the speed-limit factor
  float increment = 0.001f;   // throttle rise per step
  float maxThrottle = 1.0f;   // with onFlightBrakeDivider, the lowest throttle in flight
  float brakeDivider = 1.5f;  // the throttle falls by increment / brakeDivider per step
  float onFlightBrakeDivider = 2.0f;
  float currentThrottle = 0.0f;
  Rigidbody* m_Body = nullptr;
  vec3 m_EulerAngleVelocity{0.0f};  // this step's turn rates: x pitch, y yaw, z roll
  bool onCollision = true;          // on or touching a runway
  bool canFly = false;

  static void describe(Schema<RCToy>& s) {
    s.field("rate", &RCToy::rate).field("yawRate", &RCToy::yawRate).field("throttleRate", &RCToy::throttleRate);
    // The dividers divide the lift and the braking: 0 would fly the airplane to infinity.
    s.field("liftDivider", &RCToy::liftDivider).above(0);
    s.field("maxSpeed", &RCToy::maxSpeed).field("minSpeed", &RCToy::minSpeed);
    s.field("increment", &RCToy::increment).field("maxThrottle", &RCToy::maxThrottle);
    s.field("brakeDivider", &RCToy::brakeDivider).above(0);
    s.field("onFlightBrakeDivider", &RCToy::onFlightBrakeDivider).above(0);
    s.field("currentThrottle", &RCToy::currentThrottle).field("m_EulerAngleVelocity", &RCToy::m_EulerAngleVelocity);
    s.field("onCollision", &RCToy::onCollision).field("canFly", &RCToy::canFly);
  }

  // Before the first frame: takes the slot, finds the body and starts the 3-second wait.
  void on_activate() override;
  // Every physics step, before the world steps: throttle, turn, pushes and speed cap.
  void fixed_update() override;
  // After a step in which the body started touching `other`.
  void on_contact_begin(GameObject& other) override;
  // After a step in which the body stopped touching `other`.
  void on_contact_end(GameObject& other) override;

  Routine FlyWithin(float tm);

  // One physics step of the model with these control values, on `body`: throttle, turn, pushes
  // and speed cap. The step above calls it with the controls' values; a model made from an
  // airplane's content without taking the slot (the menu's demo) calls it with its own.
  void fly(Rigidbody& body, const FlightControls& c, float dt);

 private:
  void update_throttle(float target);
  bool missing_controls_logged_ = false;
};

}  // namespace rc
