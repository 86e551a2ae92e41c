#pragma once
// The long-lived game state: the airplane chosen for free flight, the current mission (0 is
// free flight), the latest in-game alert text and the player record. It survives every scene
// load and keeps the mission number and the record in the preference store.
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "core/quorel_game_data.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/text_pieces.hpp"

namespace rc {

class GameManager : public Component {
 public:
  inline static Slot<GameManager> instance;
  // The record in memory, shared by every instance and replaced when loaded or reset.
  inline static std::shared_ptr<QuorelGameData> gdt;

  std::string currentAirplane;
  int currentMission = 1;
  TextLine currentAlert;

  static void describe(Schema<GameManager>& s);

  // Runs when the manager becomes active: takes the slot, survives loads, reads the store.
  void on_activate() override;

  // Reads the stored mission number; one below 1 plays mission 1 and one past the last layout
  // plays the last, with a line in the log, so a damaged save cannot leave missions unplayable.
  void LoadGameData();
  // Stores currentMission when it names a mission layout; any other number is not written.
  void SaveGameData();
  void LoadData();
  void SaveData();
  void ResetGameData();
  void SetNickname(std::string nck);
  void ShowAlert(const std::string& txt);
  // The alert's text from pieces (texts and whole numbers), joined.
  void ShowAlert(std::initializer_list<TextPiece> pieces);

  // The saves of one player action that runs on into the scene `scene` (a completed mission:
  // its number here, the best time and the reward in the results scene) are held from now on
  // and committed together once that scene is active, so a kill leaves all of them or none.
  void SaveTogetherUntil(const std::string& scene);
  // Runs after every frame's updates: commits the held saves once their scene is active.
  void late_update() override;

 private:
  PrefStore& prefs() const;
  bool has_layout(int mission) const;
  // The in-game alert, showing currentAlert.
  void make_alert();

  std::optional<PrefTransaction> action_;
  std::string action_scene_;
};

}  // namespace rc
