#pragma once
// The in-game alert: a short message over the flight. It shows the game manager's current alert
// text as it is when the alert becomes active; its look and lifetime come from the resource
// "GameAlert".
#include "platform/engine/engine.hpp"

namespace rc {

class GameAlert : public Component {
 public:
  // The object whose UI text shows the alert.
  ObjectRef alertText;

  static void describe(Schema<GameAlert>& s);

  // Before the first frame: takes the current alert text, once.
  void on_activate() override;
};

}  // namespace rc
