#pragma once
// Scene-change actions for buttons; each button names the scene it opens.
#include "platform/engine/engine.hpp"

namespace rc {

class ButtonClicks : public Component {
 public:
  static void describe(Schema<ButtonClicks>& s);
  void OpenScene(std::string SceneName);
};

}  // namespace rc
