#pragma once
// Small HUD readouts of the flown airplane: its speed in km/h and its height in metres.
#include "platform/engine/engine.hpp"

namespace rc {

class FlightReadouts : public Component {
 public:
  ObjectRef speed;   // a Text
  ObjectRef height;  // a Text

  static void describe(Schema<FlightReadouts>& s);

  // Every frame: the airplane's speed and height.
  void update() override;
};

}  // namespace rc
