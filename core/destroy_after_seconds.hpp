#pragma once
// Removes its own object `delay` seconds after it becomes active (short-lived objects such as
// alerts).
#include "platform/engine/engine.hpp"

namespace rc {

class DestroyAfterSeconds : public Component {
 public:
  float delay = 3.0f;

  static void describe(Schema<DestroyAfterSeconds>& s);

  // Before the first frame: starts the countdown to removal.
  void on_activate() override;

  Routine DestroyIt();
};

}  // namespace rc
