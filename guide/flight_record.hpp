#pragma once
// What the result screens show about the last flight: its mission (0 for free flight), the
// rings reached of the course's total, the seconds left on the countdown and the game time
// flown. It survives scene loads; the flight scene's MissionProgress fills it while it flies.
// Best times per mission live in the preference store as whole milliseconds under
// "bestTime" + the mission number.
#include <optional>

#include "platform/engine/engine.hpp"

namespace rc {

class PrefStore;

class FlightRecord : public Component {
 public:
  inline static Slot<FlightRecord> instance;

  int mission = 0;
  int reached = 0;
  int total = 0;
  float secondsLeft = 0.0f;
  float timeUsed = 0.0f;
  // The mission number stored when the flight began: replaying an earlier mission never
  // lowers it.
  int storedMission = 1;

  static void describe(Schema<FlightRecord>&) {}

  // Before the first frame: takes the slot and survives scene loads.
  void on_activate() override;

  // The record, created on its own kept object when there is none yet.
  static FlightRecord& get(Engine& engine);

  static std::optional<float> best_time(PrefStore& prefs, int mission);
  static void store_best_time(PrefStore& prefs, int mission, float seconds);
};

}  // namespace rc
