/*
 * Turns the finished flight's FlightRecord into the result screen. Activation settles the facts
 * once: whether this is a new best time, which mission number stays stored, and whether another
 * mission follows. It then shows or hides the buttons and panels and calls update, which builds
 * the texts and rebuilds them only when the language changes.
 */
#include "guide/mission_result.hpp"

#include <cmath>
#include <cstdio>

#include "guide/flight_record.hpp"
#include "localization/extra_words.hpp"
#include "localization/game_language.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {
// A string object, so that update can bind a reference to it when there is no GameLanguage.
const std::string kEnglish = "en";

// One decimal, so 61.27 becomes "61.3 s". snprintf cuts off at the buffer's size instead of
// writing past it.
std::string seconds_text(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", double(s));
  return buf;
}
}  // namespace

void MissionResult::describe(Schema<MissionResult>& s) {
  s.field("outcome", &MissionResult::outcome)
      .field("details", &MissionResult::details)
      .field("record", &MissionResult::record)
      .field("nextButton", &MissionResult::nextButton)
      .field("finalPanel", &MissionResult::finalPanel)
      .field("summary", &MissionResult::summary)
      .field("coinsEarned", &MissionResult::coinsEarned);
}

void MissionResult::on_activate() {
  FlightRecord& r = FlightRecord::get(engine());
  PrefStore& prefs = engine().service<PrefStore>();
  // Only a completed mission can set a record or be the last one; after a crash or a timeout both
  // flags stay false and the next button stays visible.
  if (outcome == "Completed" && r.mission >= 1) {
    const auto best = FlightRecord::best_time(prefs, r.mission);
    // A first completion is always a record. After that the time must be strictly shorter than the
    // stored one.
    newRecord = !best || r.timeUsed < *best;
    if (newRecord) FlightRecord::store_best_time(prefs, r.mission, r.timeUsed);
    // A replayed earlier mission advanced the stored number from its own: the player's
    // progress stays where it was.
    if (prefs.get_int("currentMission", 1) < r.storedMission) prefs.set_int("currentMission", r.storedMission);
    // The last mission is the one with no resource for the next number: after mission 7,
    // "Mission8" is looked for.
    last_mission_ = !engine().resources().find("Mission" + std::to_string(r.mission + 1));
  }
  // Read after the store above, so a new record already shows as the best time.
  best_ = r.mission >= 1 ? FlightRecord::best_time(prefs, r.mission) : std::nullopt;
  // Includes the time just stored; missions without a best time add 0.
  if (last_mission_)
    for (int m = 1; m <= r.mission; ++m) best_total_ += FlightRecord::best_time(prefs, m).value_or(0.0f);
  if (record) record->set_active(newRecord);
  if (nextButton) nextButton->set_active(!last_mission_);
  if (finalPanel) finalPanel->set_active(last_mission_);
  // Fills the texts right away, so the screen does not wait for its first regular update.
  update();
}

void MissionResult::update() {
  // The figures stay as they are for the scene's life; only a change of language makes them again.
  const std::string& language = GameLanguage::gl ? GameLanguage::gl->currentLanguage : kEnglish;
  // made_ forces the first build whatever the language is; after that a changed language is the
  // only trigger.
  if (!made_ || language != language_) {
    made_ = true;
    language_ = language;
    figures_ = figures(FlightRecord::get(engine()));
    if (Text* t = last_mission_ && summary ? summary->get_component<Text>() : nullptr)
      t->set_text(summary_lines(FlightRecord::get(engine())));
  }
  // Compared every frame, so if something else has changed this text the figures are put back,
  // while an equal text is left untouched.
  if (Text* t = details ? details->get_component<Text>() : nullptr)
    if (t->text != figures_) t->text.assign(figures_);
}

// Uses best_, newRecord and best_total_ as set at activation, so call it only after that.
std::string MissionResult::summary_lines(const FlightRecord& r) const {
  const auto say = ExtraWords::say;
  std::string out = say("Mission ") + std::to_string(r.mission) + ": " + seconds_text(r.timeUsed);
  if (best_) out += "\n" + say("Best time: ") + seconds_text(*best_);
  if (newRecord) out += "\n" + say("New record!");
  out += "\n" + say("Total of best times: ") + seconds_text(best_total_);
  out += "\n" + say("Coins earned: ") + "+" + std::to_string(coinsEarned);
  return out;
}

std::string MissionResult::figures(const FlightRecord& r) const {
  const auto say = ExtraWords::say;
  // Free flight has no rings, countdown or best time to list, only the time flown.
  if (r.mission < 1) return say("Free Flight") + "\n" + say("Flight time: ") + seconds_text(r.timeUsed);
  std::string out = say("Mission ") + std::to_string(r.mission) + "\n";
  // A completed flight shows the time used; other outcomes show the countdown in whole seconds,
  // never below zero: 12.6 left reads "13 s", -0.2 reads "0 s".
  if (outcome == "Completed")
    out += say("Time used: ") + seconds_text(r.timeUsed);
  else
    out += say("Time left: ") + std::to_string(int(std::lround(std::max(r.secondsLeft, 0.0f)))) + " s";
  out += "\n" + say("Rings reached: ") + std::to_string(r.reached) + " / " + std::to_string(r.total) + "\n";
  out += best_ ? say("Best time: ") + seconds_text(*best_) : say("No best time yet");
  return out;
}

}  // namespace rc
