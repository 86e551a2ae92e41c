/*
 * Feeds the shared FlightRecord during a flight. Activation clears it and notes the start time;
 * each late_update then copies the ring counts, the countdown and the elapsed time into it, and
 * writes the HUD counter from the same numbers.
 */
#include "guide/mission_progress.hpp"

#include "core/check_point_detection.hpp"
#include "core/game_manager.hpp"
#include "core/mission_timer.hpp"
#include "flight/rc_toy.hpp"
#include "guide/flight_record.hpp"
#include "localization/extra_words.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void MissionProgress::describe(Schema<MissionProgress>& s) { s.field("counter", &MissionProgress::counter); }

void MissionProgress::on_activate() {
  FlightRecord& r = FlightRecord::get(engine());
  // Without a GameManager the flight counts as free flight, mission 0.
  r.mission = GameManager::instance ? GameManager::instance->currentMission : 0;
  // The record outlives scenes, so the last flight's figures must be cleared here.
  r.reached = r.total = 0;
  r.secondsLeft = 0.0f;
  r.timeUsed = 0.0f;
  r.storedMission = engine().service<PrefStore>().get_int("currentMission", 1);
  started_ = engine().time();
  done_ = false;
  // The flight scene's countdown is made with it; kept, not looked up by name every frame.
  const GameObject* t = engine().find("MissionTimer");
  timer_ = t ? t->get_component<MissionTImer>() : nullptr;
}

void MissionProgress::late_update() {
  FlightRecord& r = FlightRecord::get(engine());
  const CheckPointDetection* cpd = RCToy::instance ? RCToy::instance->get_component<CheckPointDetection>() : nullptr;
  const bool course = cpd && cpd->totalcp > 0;
  if (course) {
    r.total = cpd->totalcp;
    // The course counts rings still to go: 5 in total with 2 to go means 3 reached.
    r.reached = cpd->totalcp - cpd->cptogo;
  }
  if (const MissionTImer* timer = timer_.get()) r.secondsLeft = timer->currentSecond;
  // The clock of a finished course stops at its last ring.
  if (!done_) r.timeUsed = float(engine().time() - started_);
  // Set after the time is written, so the frame of the last ring still counts. Once true it stays
  // true; without a course it never becomes true and the clock runs on.
  done_ = done_ || (course && cpd->cptogo <= 0);

  if (!counter) return;
  counter->set_active(course);
  // The text is looked up and formatted only while a course is flown; otherwise the panel is
  // hidden anyway.
  if (Text* text = course ? counter->get_component_in_children<Text>() : nullptr) {
    text->set_format("{}{} / {}", ExtraWords::said("Rings "), r.reached, r.total);
  }
}

}  // namespace rc
