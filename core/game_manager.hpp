#pragma once
// The long-lived game state: the airplane chosen for free flight, the current mission (0 is
// free flight), the latest in-game alert text and the player record. It survives every scene
// load and keeps the mission number and the record in the preference store.
#include <memory>
#include <string>

#include "core/quorel_game_data.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

class PrefStore;

class GameManager : public Component {
 public:
  inline static Slot<GameManager> instance;
  // The record in memory, shared by every instance and replaced when loaded or reset.
  inline static std::shared_ptr<QuorelGameData> gdt;

  std::string currentAirplane;
  int currentMission = 1;
  std::string currentAlert;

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

 private:
  PrefStore& prefs() const;
  bool has_layout(int mission) const;
};

}  // namespace rc
