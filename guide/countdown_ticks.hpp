#pragma once
// A tick each second of the countdown's last `tickSeconds` (the resource `tickSound`, a sound
// that removes itself), on the object of the MissionTImer it follows.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class MissionTImer;

class CountdownTicks : public Component {
 public:
  float tickSeconds = 5.0f;
  std::string tickSound = "countdown-tick";

  static void describe(Schema<CountdownTicks>& s);

  void on_activate() override;
  // Every frame: a tick when the countdown has moved on to a second inside the last ones.
  void update() override;

 private:
  MissionTImer* timer_ = nullptr;
  float last_ = 0.0f;
};

}  // namespace rc
