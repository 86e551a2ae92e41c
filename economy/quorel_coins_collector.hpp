#pragma once
// Picks coins up on the object it sits on (the flown airplane): every trigger contact with a
// coin credits it and removes it, and a non-recurring coin is added to the record of collected
// coins, ",name,name…" under "QuorelCoins", so it is removed again whenever its scene loads.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class QuorelCoinsCollector : public Component {
 public:
  std::string CollectedCoinsString;

  static void describe(Schema<QuorelCoinsCollector>&) {}

  // Before the first frame: starts the scan and reads the record.
  void on_activate() override;
  // After a physics step, on a trigger contact with any object.
  void on_trigger_enter(GameObject& other) override;
  Routine ScanCoins();
};

}  // namespace rc
