/*
 * Counts the mission down with a chain of one-second routines. Activation copies the course's time
 * and shows it. Each tick then lowers it, rewrites the text and either starts the next tick or
 * loads "Timesup".
 */
#include "core/mission_timer.hpp"

#include "core/flight_mission.hpp"
#include "localization/game_language.hpp"
#include "platform/system/text_pieces.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {
const std::string kCountdownPrefix = "Complete the mission in ";
}  // namespace

void MissionTImer::describe(Schema<MissionTImer>&) {}

void MissionTImer::write_countdown_text(float seconds, std::string& out) {
  write_pieces(out, {GameLanguage::translated(kCountdownPrefix), seconds});
}

void MissionTImer::on_activate() {
  mstext = get_component<Text>();
  if (!mstext) engine().log().error("MissionTImer on " + object().name() + " has no Text on its object");
  GameObject* course = engine().find("FlightMission");
  FlightMission* mission = course ? course->get_component<FlightMission>() : nullptr;
  if (!mission) {
    // Without a course no tick is started, so free flight has no time limit.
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
  // Tested as at or below zero because a fractional timer skips 0: 2.5 goes to 1.5, 0.5, then
  // -0.5.
  if (currentSecond <= 0.0f)
    engine().load_scene_async("Timesup");
  else
    start_routine(ReduceSecond());
}

void MissionTImer::show() {
  if (mstext) write_countdown_text(currentSecond, mstext->text);
}

}  // namespace rc
