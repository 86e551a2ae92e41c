/*
 * Passes a button press on to the active QuorelLeaderboard, which opens the panel; without one,
 * the press only logs an error.
 */
#include "online/leaderboard_button.hpp"

#include "online/quorel_leaderboard.hpp"

namespace rc {

void LdbButton::describe(Schema<LdbButton>& s) { s.operation("ShowLdb", &LdbButton::ShowLdb); }

void LdbButton::ShowLdb() {
  if (QuorelLeaderboard::instance)
    QuorelLeaderboard::instance->ShowLeaderboard();
  else
    engine().log().error("No QuorelLeaderboard in the scene: the leaderboard cannot open");
}

}  // namespace rc
