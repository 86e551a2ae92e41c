/*
 * Prepares a mission row when it is enabled and starts the mission when the row is used.
 * on_enable() sets the unlocked flag, and Fly() relies on it. The chosen number travels through
 * GameManager, where MissionProgress reads it.
 */
#include "guide/mission_list_entry.hpp"

#include <cstdio>
#include <string>

#include "core/game_manager.hpp"
#include "guide/flight_record.hpp"
#include "localization/extra_words.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void MissionListEntry::describe(Schema<MissionListEntry>& s) {
  s.field("mission", &MissionListEntry::mission).operation("Fly", &MissionListEntry::Fly);
}

void MissionListEntry::on_enable() {
  PrefStore& prefs = engine().service<PrefStore>();
  const int current = prefs.get_int("currentMission", 1);
  // The mission's resource must exist too, so a stored number beyond the last mission opens no
  // empty row.
  unlocked = mission <= current && engine().resources().find("Mission" + std::to_string(mission));
  std::string text = ExtraWords::say("Mission ") + std::to_string(mission) + "   ";
  if (!unlocked) {
    text += ExtraWords::say("Locked");
  } else if (const auto best = FlightRecord::best_time(prefs, mission)) {
    // A stored 42300 ms shows as "42.3 s"; without a stored time the row keeps just its name.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", double(*best));
    text += ExtraWords::say("Best time: ") + buf;
  }
  if (Button* b = get_component<Button>()) b->interactable = unlocked;
  if (Image* img = get_component<Image>()) img->color.a = unlocked ? 1.0f : 0.45f;
  if (Text* t = object().get_component_in_children<Text>()) t->set_text(text);
}

void MissionListEntry::Fly() {
  // Checked here as well, so a call that bypasses the button starts no locked mission.
  if (!unlocked || !GameManager::instance) return;
  GameManager::instance->currentMission = mission;
  engine().load_scene_async("Flight");
}

}  // namespace rc
