#include "core/flight_mission.hpp"

namespace rc {

void FlightMission::describe(Schema<FlightMission>& s) {
  s.field("seqDelay", &FlightMission::seqDelay);
  s.field("timer", &FlightMission::timer);
}

void FlightMission::on_activate() {
  // Summed in double: ten float steps of 0.1 would land a hair after 1 s and show the tenth a
  // frame late.
  double d = seqDelay;
  for (const auto& child : object().children()) {
    child->set_active(false);
    start_routine(ActivateCpAfter(*child, float(d)));
    d += seqDelay;
  }
}

void FlightMission::update() {
  bool first = true;
  for (const auto& child : object().children()) {
    child->set_tag(first ? "Checkpoint" : "CheckpointInvalid");
    first = false;
  }
}

Routine FlightMission::ActivateCpAfter(ObjectRef go, float tm) {
  co_await wait_seconds(tm);
  // The checkpoint may have been removed meanwhile; only one still here is shown.
  if (GameObject* cp = go.get(); cp && !cp->destroyed()) cp->set_active(true);
}

}  // namespace rc
