#pragma once
// The mission's countdown on a UI text of the flight scene: it starts from the course's timer,
// ticks once a second and loads "Timesup" at zero. Without a course (free flight) the text
// stays empty.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class Text;

class MissionTImer final : public Component {
 public:
  Text* mstext = nullptr;
  float currentSecond = 0.0f;

  static void describe(Schema<MissionTImer>& s);

  // Before the first frame: reads the course's timer (the layout must exist by then) and starts
  // the countdown.
  void on_activate() override;

  Routine ReduceSecond();

  // Writes "Complete the mission in " and the seconds in their shortest plain form ("100",
  // "99.5", "100000") over `out`, in its own storage (the text shown ticks once a second).
  static void write_countdown_text(float seconds, std::string& out);

 private:
  void show();
};

}  // namespace rc
