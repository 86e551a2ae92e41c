/*
 * Registers the wallet, its displays, the coin sources and the preference component under fixed
 * names.
 */
#include "economy/economy_components.hpp"

#include "economy/got_coin_display.hpp"
#include "economy/got_quorel_coin.hpp"
#include "economy/quorel_coin_collectible.hpp"
#include "economy/quorel_coin_ui.hpp"
#include "economy/quorel_coins.hpp"
#include "economy/quorel_coins_collector.hpp"
#include "economy/quorel_player_prefs.hpp"
#include "economy/quorel_socials.hpp"

namespace rc {

void register_economy_components(ComponentRegistry& registry) {
  // QuorelCoins builds its storage key through QuorelPlayerPrefs::me; while that is unset and no
  // key has been built, the balance is not kept.
  registry.add<QuorelPlayerPrefs>("QuorelPlayerPrefs");
  registry.add<QuorelCoins>("QuorelCoins");
  registry.add<QuorelCoinUI>("QuorelCoinUI");
  registry.add<GotCoinDisplay>("GotCoinDisplay");
  registry.add<GotQuorelCoin>("GotQuorelCoin");
  registry.add<QuorelCoinCollectible>("QuorelCoinCollectible");
  registry.add<QuorelCoinsCollector>("QuorelCoinsCollector");
  registry.add<QuorelSocials>("QuorelSocials");
}

}  // namespace rc
