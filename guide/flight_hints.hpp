#pragma once
// The tips of a new player's first flight, one after another over the flight, never in the
// way of a touch: push the throttle up and let go (it stays); slide it sideways to turn; pull
// the stick to climb. Each tip stays until the player has done it (or a while has passed).
// Once all were shown, "tipsSeen" in the preference store keeps them from coming back.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class FlightHints : public Component {
 public:
  inline static Slot<FlightHints> instance;
  ObjectRef panel;           // the tip's panel, with a Text below it
  float minSeconds = 2.5f;   // each tip shows at least this long
  float maxSeconds = 15.0f;  // and moves on after this long even when not done
  int step = -1;             // the tip shown; -1 none

  static constexpr const char* kSeenKey = "tipsSeen";

  static void describe(Schema<FlightHints>& s);

  // Before the first frame: starts the tips unless the player has seen them.
  void on_activate() override;
  // Every frame: moves on when the shown tip was done.
  void update() override;

  // The settings' button: the tips start again now and at the next flights until seen.
  void ShowTipsAgain();

  static const std::string& tip_text(int step);

 private:
  bool done(int step) const;
  void show(int step);
  double shown_at_ = 0.0;
};

}  // namespace rc
