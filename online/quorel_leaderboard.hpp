#pragma once
// The game's client of the leaderboard service: holds the game's name there, opens the
// leaderboard panel and can send the player's points or nickname by itself.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class QuorelLeaderboard : public Component {
 public:
  inline static Slot<QuorelLeaderboard> instance;

  std::string gameUniqueName = "tolvexarin2";
  TemplateRef leaderboardPanel;

  static void describe(Schema<QuorelLeaderboard>& s);

  // Before the first frame: takes the slot.
  void on_activate() override;

  // A new panel at the top level of the scene, at every call.
  void ShowLeaderboard();
  void SubmitNewScore();
  Routine SubmitNs();
  Routine SubmitInitialData();
  Routine InitCl();
};

}  // namespace rc
