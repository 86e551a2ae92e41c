#pragma once
// Hides a target object as soon as it becomes active and shows it `delay` seconds later.
#include "platform/engine/engine.hpp"

namespace rc {

class EnableAfterSeconds : public Component {
 public:
  ObjectRef target;  // missing once destroyed: the wait then shows nothing
  float delay = 3.0f;

  static void describe(Schema<EnableAfterSeconds>& s);

  // Before the first frame: hides the target and starts the wait to show it.
  void on_activate() override;

  Routine EnAf(float delay);
};

}  // namespace rc
