/*
 * Moves the mission number and the player record between memory and the preference store.
 * Activation publishes the manager through its slot, keeps its object across scene loads and then
 * loads both. Setting the nickname or resetting writes the record at once, whereas the mission
 * number waits for SaveGameData. A transaction can hold writes back until a given scene is active.
 * Alerts set their text first and then create the object that shows it.
 */
#include "core/game_manager.hpp"

#include <algorithm>

#include "platform/system/printable.hpp"

namespace rc {

namespace {

constexpr const char* kMissionKey = "currentMission";
constexpr const char* kGameDataKey = "gamedata";
}  // namespace

void GameManager::describe(Schema<GameManager>& s) {
  s.field("currentAirplane", &GameManager::currentAirplane);
  s.field("currentMission", &GameManager::currentMission);
  s.operation("SaveGameData", &GameManager::SaveGameData);
  s.operation("SaveData", &GameManager::SaveData);
  s.operation("ResetGameData", &GameManager::ResetGameData);
}

PrefStore& GameManager::prefs() const { return engine().service<PrefStore>(); }

void GameManager::on_activate() {
  instance.set(this);
  engine().keep_alive(object());
  LoadGameData();
  LoadData();
}

bool GameManager::has_layout(int mission) const {
  return engine().resources().find("Mission" + std::to_string(mission)) != nullptr;
}

void GameManager::LoadGameData() {
  const int stored = prefs().get_int(kMissionKey, 1);
  // With layouts 1 to 4, a stored 7 stops the walk at 4 and is clamped to 4; a stored -2 leaves
  // last at 1 and becomes 1.
  int last = 1;
  while (last < stored && has_layout(last + 1)) ++last;
  currentMission = std::clamp(stored, 1, last);
  if (currentMission != stored)
    engine().log().error("The stored mission number " + std::to_string(stored) + " has no mission; playing mission " +
                         std::to_string(currentMission));
}

void GameManager::SaveGameData() {
  // Also keeps free flight's 0 from replacing the stored mission.
  if (currentMission < 1 || !has_layout(currentMission)) {
    engine().log().error("Mission number " + std::to_string(currentMission) + " has no mission layout: not stored");
    return;
  }
  prefs().set_int(kMissionKey, currentMission);
}

void GameManager::LoadData() {
  PrefStore& p = prefs();
  if (!p.has_key(kGameDataKey)) {
    // With no record yet, the fresh one is stored at once, so the next load finds the same player
    // id.
    ResetGameData();
    return;
  }
  const std::string text = p.get_string(kGameDataKey, "");
  if (auto rec = QuorelGameData::from_json(text)) {
    gdt = std::make_shared<QuorelGameData>(std::move(*rec));
    return;
  }
  // A damaged record is kept as it is in the store: this session plays with a fresh one in
  // memory, and only a later change of the record writes over it.
  engine().log().error("The stored player record is not valid and was left as it is: " + printable(text));
  gdt = std::make_shared<QuorelGameData>();
  gdt->playerid = std::to_string(engine().random().range(11111, 99999));
}

void GameManager::SaveData() {
  if (!gdt) return;
  prefs().set_string(kGameDataKey, gdt->to_json());
}

void GameManager::ResetGameData() {
  auto rec = std::make_shared<QuorelGameData>();
  rec->poin = 0;
  rec->nickname.clear();
  rec->playerid = std::to_string(engine().random().range(11111, 99999));
  // Swapping the shared pointer, rather than editing the record in place, leaves a holder of the
  // old record with its old values.
  gdt = std::move(rec);
  SaveData();
}

void GameManager::SetNickname(std::string nck) {
  if (!gdt) return;
  gdt->nickname = std::move(nck);
  SaveData();
}

void GameManager::SaveTogetherUntil(const std::string& scene) {
  // An action already being held keeps its transaction, so its earlier saves stay in the group and
  // just the awaited scene changes.
  if (!action_) action_.emplace(prefs());
  action_scene_ = scene;
}

void GameManager::late_update() {
  // The scene's components became active at the start of this frame and have saved by now.
  if (action_ && engine().active_scene() == action_scene_) action_.reset();
}

void GameManager::ShowAlert(const std::string& txt) {
  // Must be set before make_alert, since the new alert shows currentAlert.
  currentAlert = txt;
  make_alert();
}

void GameManager::ShowAlert(std::initializer_list<TextPiece> pieces) {
  currentAlert.write(pieces);
  make_alert();
}

void GameManager::make_alert() {
  const Prototype* alert = engine().resources().find("GameAlert");
  if (!alert) {
    engine().log().error("Missing resource: GameAlert");
    return;
  }
  engine().instantiate(*alert);
}

}  // namespace rc
