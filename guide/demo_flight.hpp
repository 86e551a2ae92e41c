#pragma once
// The menu's demo flight: an airplane of the game flown round a circle by the scripted pilot's
// steering, with the airplane's own flight model (its RCToy as its content sets it) stepped on a
// real physics body every physics step, as in a flight. It is a copy of what the airplane looks
// like plus its body, with no collider: it touches nothing, takes no class-wide slot (so the game
// does not see a flight: no HUD, coins, motor sound, recording or flight count) and draws no
// random number. The circle's centre is this object's position; the airplane starts on the circle
// flying round it, where it would be had it flown since the game started.
#include <string>

#include "flight/rc_toy.hpp"
#include "guide/look_copy.hpp"

namespace rc {

class DemoFlight : public Component {
 public:
  std::string airplane = "Trainer";  // the resource "Airplanes/" + airplane
  float radius = 60.0f;              // metres
  float lead = 35.0f;                // degrees round the circle from the airplane to its aim

  static void describe(Schema<DemoFlight>& s) {
    s.field("airplane", &DemoFlight::airplane).field("radius", &DemoFlight::radius).min(5.0f);
    s.field("lead", &DemoFlight::lead).min(1.0f).max(90.0f);
  }

  // The name of the flown copy, for the camera that follows it.
  static constexpr const char* kAirplaneName = "DemoAirplane";

  // Before the first frame: makes the airplane on the circle, at full throttle, in the air.
  void on_activate() override;
  // Every physics step, before the world steps: the pilot's controls into the flight model.
  void fixed_update() override;
  // Every frame: the propeller turns.
  void update() override;

 private:
  LookCopy look_;
  // The flight model, made from the airplane's content and never placed on an object.
  RCToy model_;
};

}  // namespace rc
