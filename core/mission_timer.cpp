#include "core/mission_timer.hpp"

#include <charconv>

#include "core/flight_mission.hpp"
#include "localization/game_language.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void MissionTImer::describe(Schema<MissionTImer>&) {}

void MissionTImer::write_countdown_text(float seconds, std::string& out) {
  static const std::string prefix = "Complete the mission in ";
  // Shortest digits in plain notation: a long timer reads "100000", never "1e+05".
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed);
  out.assign(GameLanguage::translated(prefix));
  out.append(buf, res.ptr);
}

void MissionTImer::on_activate() {
  mstext = get_component<Text>();
  if (!mstext) engine().log().error("MissionTImer on " + object().name() + " has no Text on its object");
  GameObject* course = engine().find("FlightMission");
  FlightMission* mission = course ? course->get_component<FlightMission>() : nullptr;
  if (!mission) {
    if (mstext) mstext->set_text("");
    return;
  }
  currentSecond = mission->timer;
  show();
  start_routine(ReduceSecond());
}

Routine MissionTImer::ReduceSecond() {
  co_await wait_seconds(1.0);
  currentSecond -= 1.0f;
  show();
  if (currentSecond <= 0.0f)
    engine().load_scene_async("Timesup");
  else
    start_routine(ReduceSecond());
}

void MissionTImer::show() {
  if (mstext) write_countdown_text(currentSecond, mstext->text);
}

}  // namespace rc
