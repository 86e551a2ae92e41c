#pragma once
// Sits in the flight scene: when a free flight starts, stores which airplane it flies under
// "chooser.lastAirplane", so the chooser opens with that airplane preselected.
#include "platform/engine/engine.hpp"

namespace rc {

class RememberAirplane : public Component {
 public:
  static constexpr const char* kKey = "chooser.lastAirplane";

  static void describe(Schema<RememberAirplane>&) {}

  // Before the first frame: in free flight, stores the chosen airplane if it is new.
  void on_activate() override;
};

}  // namespace rc
