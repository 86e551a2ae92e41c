#include "core/check_point_detection.hpp"

#include <charconv>
#include <cstdint>

#include "core/game_manager.hpp"
#include "localization/game_language.hpp"

namespace rc {

namespace {
// Made before the game starts: a function's own statics register their destruction on first use,
// which asks the C library for memory in the frame of the first checkpoint.
const std::string kProgressCheckpoint = "Checkpoint ", kProgressOf = " of ", kProgressReached = " reached.";
}  // namespace

void CheckPointDetection::describe(Schema<CheckPointDetection>& s) {
  s.field("delayAfterWrongCp", &CheckPointDetection::delayAfterWrongCp);
}

void CheckPointDetection::on_activate() {
  alert_.reserve(kProgressRoom);
  canDetect = true;
  totalcp = cptogo = int(engine().find_all_with_tag("Checkpoint").size());
}

void CheckPointDetection::on_trigger_enter(GameObject& other) {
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
      const int next = m >= 1 && m < INT32_MAX ? m + 1 : 0;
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
  // Built in kept storage: an alert in flight needs no memory of its own for its text.
  const auto append_number = [this](int n) {
    char buf[16];
    alert_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
  };
  alert_.assign(GameLanguage::translated(kProgressCheckpoint));
  append_number(totalcp - cptogo);
  alert_.append(GameLanguage::translated(kProgressOf));
  append_number(totalcp);
  alert_.append(GameLanguage::translated(kProgressReached));
  show_alert(alert_);
}

void CheckPointDetection::wrong() {
  static const std::string invalid = "Invalid Checkpoint! You need to reach the previous Checkpoint.";
  show_alert(GameLanguage::translated(invalid));
  create("beep-wrong");
  canDetect = false;
  start_routine(ReEnableCpd());
}

Routine CheckPointDetection::ReEnableCpd() {
  co_await wait_seconds(delayAfterWrongCp);
  canDetect = true;
}

void CheckPointDetection::show_alert(const std::string& text) {
  if (GameManager* gm = GameManager::instance.get())
    gm->ShowAlert(text);
  else
    engine().log().error("No game manager to show the alert: " + text);
}

void CheckPointDetection::create(const char* resource) {
  if (const Prototype* p = engine().resources().find(resource))
    engine().instantiate(*p);
  else
    engine().log().error(std::string("Missing resource: ") + resource);
}

}  // namespace rc
