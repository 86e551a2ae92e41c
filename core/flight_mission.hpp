#pragma once
// A mission's course: the object's children are its checkpoints, in the order they must be flown
// through. They appear one after another, and every frame the first remaining one is tagged
// "Checkpoint" (the valid one) and every other "CheckpointInvalid".
#include "platform/engine/engine.hpp"

namespace rc {

class FlightMission : public Component {
 public:
  float seqDelay = 0.1f;
  float timer = 100.0f;

  static void describe(Schema<FlightMission>& s);

  // Before the first frame: hides the checkpoints and schedules their appearance.
  void on_activate() override;
  // Every frame: marks the valid checkpoint.
  void update() override;

  Routine ActivateCpAfter(ObjectRef go, float tm);
};

}  // namespace rc
