#pragma once
// The chooser's mark on the airplane to fly: shown on the airplane flown last in free flight
// (stored by RememberAirplane), with its "Last flown" label; with none stored (or one the game no
// longer has), on the card marked `firstChoice`, without the label.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class LastFlownMark : public Component {
 public:
  std::string airplane;
  bool firstChoice = false;
  ObjectRef label;  // shown only on the airplane flown last

  static void describe(Schema<LastFlownMark>& s) {
    s.field("airplane", &LastFlownMark::airplane).field("firstChoice", &LastFlownMark::firstChoice);
    s.field("label", &LastFlownMark::label);
  }

  // Before the first frame: shows or hides this object and the label.
  void on_activate() override;
};

}  // namespace rc
