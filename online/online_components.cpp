/*
 * Registers the online component types with the engine's registry, each under a string equal to
 * its class name. A new component of this group needs its own line in the function below.
 */
#include "online/online_components.hpp"

#include "online/leaderboard_button.hpp"
#include "online/leaderboard_row.hpp"
#include "online/nickname_input.hpp"
#include "online/quorel_im_online.hpp"
#include "online/quorel_leaderboard.hpp"
#include "online/quorel_leaderboard_panel.hpp"

namespace rc {

void register_online_components(ComponentRegistry& registry) {
  registry.add<QuorelLeaderboard>("QuorelLeaderboard");
  registry.add<QuorelLeaderboardPanel>("QuorelLeaderboardPanel");
  registry.add<LdbPlayerInfo>("LdbPlayerInfo");
  registry.add<LdbButton>("LdbButton");
  registry.add<NicknameInput>("NicknameInput");
  registry.add<QuorelImOnline>("QuorelImOnline");
}

}  // namespace rc
