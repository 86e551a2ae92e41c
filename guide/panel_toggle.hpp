#pragma once
// Shows and hides a panel from buttons (the menu's mission list and its back button).
#include "platform/engine/engine.hpp"

namespace rc {

class PanelToggle : public Component {
 public:
  ObjectRef target;

  static void describe(Schema<PanelToggle>& s);

  void Show();
  void Hide();
};

}  // namespace rc
