/*
 * Turns trigger overlaps into mission progress. The tag on the touched object picks the path: a
 * valid checkpoint is destroyed and counted off, leading to an alert or to the scene "Completed",
 * while an invalid one brings an alert and a pause. The canDetect flag gates both paths, and a
 * routine raises it again after the pause.
 */
#include "core/check_point_detection.hpp"

#include <cstdint>

#include "core/game_manager.hpp"
#include "localization/game_language.hpp"

namespace rc {

namespace {
const std::string kProgressCheckpoint = "Checkpoint ", kProgressOf = " of ", kProgressReached = " reached.";
const std::string kInvalid = "Invalid Checkpoint! You need to reach the previous Checkpoint.";
}  // namespace

void CheckPointDetection::describe(Schema<CheckPointDetection>& s) {
  s.field("delayAfterWrongCp", &CheckPointDetection::delayAfterWrongCp);
}

void CheckPointDetection::on_activate() {
  canDetect = true;
  // Counted before the first update, because FlightMission::update then tags every child but the
  // first "CheckpointInvalid" and a later count would miss those.
  totalcp = cptogo = int(engine().find_all_with_tag("Checkpoint").size());
}

void CheckPointDetection::on_trigger_enter(GameObject& other) {
  // An object already marked destroyed must not be counted a second time.
  if (!canDetect || other.destroyed()) return;
  if (other.compare_tag("Checkpoint"))
    reached(other);
  else if (other.compare_tag("CheckpointInvalid"))
    wrong();
}

void CheckPointDetection::reached(GameObject& checkpoint) {
  engine().destroy(checkpoint);
  --cptogo;
  if (cptogo <= 0) {
    if (GameManager* gm = GameManager::instance.get()) {
      // Free flight and numbers below it never advance: Mission0 is the free-flight layout.
      const int m = gm->currentMission;
      // Mission 3 gives 4, free flight's 0 stays 0, and the upper bound keeps m + 1 from
      // overflowing.
      const int next = m >= 1 && m < INT32_MAX ? m + 1 : 0;
      // Called before SaveGameData so that the new mission number is among the held saves.
      gm->SaveTogetherUntil("Completed");
      if (next >= 2 && engine().resources().find("Mission" + std::to_string(next))) {
        gm->currentMission = next;
        gm->SaveGameData();
      }
    } else {
      engine().log().error("The mission was completed without a game manager: nothing is stored");
    }
    engine().load_scene_async("Completed");
    return;
  }
  create("beep-correct");
  // With 5 checkpoints and 3 left to go, the text reports 5 - 3 = 2 of 5.
  show_alert({GameLanguage::translated(kProgressCheckpoint), totalcp - cptogo, GameLanguage::translated(kProgressOf),
              totalcp, GameLanguage::translated(kProgressReached)});
}

void CheckPointDetection::wrong() {
  show_alert({GameLanguage::translated(kInvalid)});
  create("beep-wrong");
  // Until the routine ends, valid checkpoints are ignored as well.
  canDetect = false;
  start_routine(ReEnableCpd());
}

Routine CheckPointDetection::ReEnableCpd() {
  co_await wait_seconds(delayAfterWrongCp);
  canDetect = true;
}

void CheckPointDetection::show_alert(std::initializer_list<TextPiece> pieces) {
  if (GameManager* gm = GameManager::instance.get()) {
    gm->ShowAlert(pieces);
    return;
  }
  std::string text;
  write_pieces(text, pieces);
  engine().log().error("No game manager to show the alert: " + text);
}

void CheckPointDetection::create(const char* resource) {
  if (const Prototype* p = engine().resources().find(resource))
    engine().instantiate(*p);
  else
    engine().log().error(std::string("Missing resource: ") + resource);
}

}  // namespace rc
