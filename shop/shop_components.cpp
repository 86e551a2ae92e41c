/*
 * Adds each shop component class to the given registry under a name equal to its class name.
 */
#include "shop/shop_components.hpp"

#include "shop/coin_buttons.hpp"
#include "shop/coins_still_needed.hpp"
#include "shop/remove_quorel_ads.hpp"

namespace rc {

void register_shop_components(ComponentRegistry& registry) {
  registry.add<CoinButtons>("CoinButtons");
  registry.add<RemoveQuorelAds>("RemoveQuorelAds");
  registry.add<CoinsStillNeeded>("CoinsStillNeeded");
}

}  // namespace rc
