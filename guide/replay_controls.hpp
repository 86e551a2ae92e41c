#pragma once
// The controls over an in-game replay: 1x, 2x, 4x, pause, back (the replay starts again and
// runs unseen to a few seconds earlier), the next view and leave. Each button's operation tells
// the program through the replay desk; the status text shows the speed and the flight's time.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class ReplayControls : public Component {
 public:
  ObjectRef status;  // a Text: "Replay 2x  12.4 s", "Paused", "End of the flight"

  static void describe(Schema<ReplayControls>& s);

  // Before the first frame, and every frame: the status text.
  void on_activate() override;
  void update() override;

  void SetSpeed(float times);
  void TogglePause();
  void Back();
  void Leave();
  void NextView();

 private:
  void show();
  std::string shown_;
};

}  // namespace rc
