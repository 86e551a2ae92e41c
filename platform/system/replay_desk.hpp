#pragma once
// Between the game's buttons and the program that plays recordings: a result screen asks to
// watch the last flight again, and a replay's controls set its speed, pause it, take it back
// or leave it. The program answers between frames.
namespace rc {

class ReplayDesk {
 public:
  enum class Ask { None, Watch, Back, Leave };

  // Whether this run can show its last flight again: it records, and an airplane flew.
  bool can_watch = false;
  // In a replay: how many times faster than recorded it plays, and whether it stands still.
  double speed = 1.0;
  bool paused = false;
  // In a replay: seconds of the shown flight so far, and whether it has reached its end.
  double flight_seconds = 0.0;
  bool at_end = false;

  void ask(Ask a) { asked_ = a; }
  Ask asked() const { return asked_; }

 private:
  Ask asked_ = Ask::None;
};

}  // namespace rc
