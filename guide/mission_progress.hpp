#pragma once
// The flight's progress, kept for the result screens (FlightRecord) and shown on the HUD: the
// ring counter ("Rings 3 / 5", from the course's own counts) while a course is flown; hidden in
// free flight.
#include "platform/engine/component_ref.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

class FlightRecord;
class MissionTImer;

class MissionProgress : public Component {
 public:
  ObjectRef counter;  // the counter's panel, with a Text below it

  static void describe(Schema<MissionProgress>& s);

  // Before the first frame: starts a fresh record for this flight.
  void on_activate() override;
  // After every frame's updates and routines (the countdown's tick included): the rings, the
  // countdown and the time flown into the record and the counter.
  void late_update() override;

 private:
  double started_ = 0.0;
  bool done_ = false;
  ComponentRef<const MissionTImer> timer_;
};

}  // namespace rc
