#pragma once
// Shows that the motor is starting: while the airplane waits its first seconds (it cannot fly
// yet), the cue panel shows with a propeller whose two blades turn (each blade's length follows
// the cosine of its angle, as a propeller seen from the front). Hidden once the airplane flies.
#include "platform/engine/engine.hpp"

namespace rc {

class MotorStartCue : public Component {
 public:
  ObjectRef cue;    // the panel: propeller and "Motor starting…"
  ObjectRef blade;  // a blade drawn across (its width turns)
  ObjectRef cross;  // the other blade, drawn upright (its height turns)
  float turnsPerSecond = 2.5f;

  static void describe(Schema<MotorStartCue>& s);

  void on_activate() override;
  void update() override;

 private:
  vec2 blade_size_{0.0f}, cross_size_{0.0f};
  void show();
};

}  // namespace rc
