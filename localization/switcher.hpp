#pragma once
// Shows one of two variants of a part of a scene, the Indonesian or the English one, chosen by
// the language when the switcher becomes active (a later language change shows at the next
// load of the scene).
#include "platform/engine/engine.hpp"

namespace rc {

class Switcher : public Component {
 public:
  ObjectRef idel;
  ObjectRef enel;

  static void describe(Schema<Switcher>& s);

  // Before the first frame: hides both variants, then shows the one for the language.
  void on_activate() override;
};

}  // namespace rc
