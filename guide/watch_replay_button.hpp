#pragma once
// The result screens' "Watch replay": shown when the run can play its last flight again, and
// asks the program for that replay when pressed.
#include "platform/engine/engine.hpp"

namespace rc {

class WatchReplayButton : public Component {
 public:
  // A panel that takes the button's place when it shows (the final screen after the last mission).
  ObjectRef giveWayTo;

  static void describe(Schema<WatchReplayButton>& s);

  // Before the first frame: hides the button in a run that has no flight to show.
  void on_activate() override;
  // Every frame: hides it once `giveWayTo` shows.
  void update() override;
  void Watch();
};

}  // namespace rc
