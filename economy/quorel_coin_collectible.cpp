/*
 * Adds the scene's name to the coin's, so equally named coins in different scenes are told apart.
 */
#include "economy/quorel_coin_collectible.hpp"

namespace rc {

void QuorelCoinCollectible::on_activate() { object().set_name(object().name() + "-" + engine().active_scene()); }

}  // namespace rc
