#pragma once
// The figures of a result screen ("Completed", "Timesup", "Crashed"): the mission, the time
// used or left, the rings reached of the course's total and the mission's best time, with
// "New record!" when a completed flight beat it (the best time is stored then). After the last
// mission the final panel replaces the way on to a next mission.
#include <optional>
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class FlightRecord;

class MissionResult : public Component {
 public:
  std::string outcome = "Completed";  // "Completed", "Timesup" or "Crashed"
  ObjectRef details;                  // a Text for the figures
  ObjectRef record;                   // a Text for "New record!" (hidden otherwise)
  ObjectRef nextButton;               // hidden when no mission follows
  ObjectRef finalPanel;               // shown after the last mission
  ObjectRef summary;                  // a Text on the final panel: this flight, the run's best times, the coins
  int coinsEarned = 0;                // the reward the scene pays for this result
  bool newRecord = false;

  static void describe(Schema<MissionResult>& s);

  // Before the first frame: stores a new best time and shows the figures.
  void on_activate() override;
  // Every frame: the figures in the current language.
  void update() override;

  // The figures' lines for a record, in the current language, with the best time read at
  // activation.
  std::string figures(const FlightRecord& r) const;
  // The final panel's lines: the last mission's time and best time, the sum of every mission's
  // best time (those flown) and the coins this result earned.
  std::string summary_lines(const FlightRecord& r) const;

 private:
  bool last_mission_ = false;
  std::optional<float> best_;
  float best_total_ = 0.0f;
  // The figures as last made, and the language they were made in.
  bool made_ = false;
  std::string language_;
  std::string figures_;
};

}  // namespace rc
