#pragma once
// The credit pop-up: shows the amount of the wallet's latest credit as it is when the pop-up
// becomes active, and removes itself 1.5 seconds later.
#include "platform/engine/engine.hpp"

namespace rc {

class GotCoinDisplay : public Component {
 public:
  // The object whose UI text shows the amount.
  ObjectRef cointext;

  static void describe(Schema<GotCoinDisplay>& s);

  // Before the first frame: takes the amount once and starts the countdown to its removal.
  void on_activate() override;
  Routine DestroyCD(float wait);
};

}  // namespace rc
