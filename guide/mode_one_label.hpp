#pragma once
// A pad's label for transmitter mode 1: when the player flies mode 1, the SayExtra on its object
// shows `modeOneText` ("Pitch / Rudder", "Throttle / Roll") instead of its mode 2 text.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class ModeOneLabel : public Component {
 public:
  std::string modeOneText;

  static void describe(Schema<ModeOneLabel>& s);
  // Before the first frame: reads the setting once.
  void on_activate() override;
};

}  // namespace rc
