#pragma once
// The menu's play button says which mission it flies: "Play Mission 3", in the language shown,
// following the current mission and the language as they change.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class PlayMissionLabel : public Component {
 public:
  static void describe(Schema<PlayMissionLabel>&) {}

  // Every frame: writes the Text on its object when the mission or the language has changed.
  void update() override;

 private:
  int mission_ = -1;
  std::string language_;
};

}  // namespace rc
