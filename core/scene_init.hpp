#pragma once
// Sets up the flight scene when it starts: the layout of the current mission and, in free
// flight, the chosen airplane at a random runway start point.
#include "platform/engine/engine.hpp"

namespace rc {

class SceneInit : public Component {
 public:
  static void describe(Schema<SceneInit>& s);
  // Runs once per load of the flight scene, when the scene's objects become active.
  void on_activate() override;
};

}  // namespace rc
