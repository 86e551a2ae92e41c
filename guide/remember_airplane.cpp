/*
 * Writes the current airplane's name to the preferences when mission 0, the free flight, starts;
 * during a mission or with an empty name the stored one stays.
 */
#include "guide/remember_airplane.hpp"

#include "core/game_manager.hpp"
#include "platform/prefs/pref_store.hpp"

namespace rc {

void RememberAirplane::on_activate() {
  const GameManager* game = GameManager::instance.get();
  if (!game || game->currentMission != 0 || game->currentAirplane.empty()) return;
  PrefStore& prefs = engine().service<PrefStore>();
  if (prefs.get_string(kKey, "") != game->currentAirplane) prefs.set_string(kKey, game->currentAirplane);
}

}  // namespace rc
