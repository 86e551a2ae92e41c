#pragma once
// The intro scene's say in where the intro leads. The primary ad controller lives with the
// long-lived services, so a run that starts on any scene has it; its intro wait loads its
// `nextScene`, which only the intro names (through this component), so a run started elsewhere
// stays where it started.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class IntroNextScene : public Component {
 public:
  std::string nextScene;

  static void describe(Schema<IntroNextScene>& s);
  // Before the first frame: gives the controller the scene to load after the intro wait.
  void on_activate() override;
};

}  // namespace rc
