/*
 * Adds the coin shop's components to the registry, each under its own class name.
 */
#include "economy/shop/shop_components.hpp"

#include "economy/shop/coin_buttons.hpp"
#include "economy/shop/remove_quorel_ads.hpp"

namespace rc {

void register_shop_components(ComponentRegistry& registry) {
  registry.add<CoinButtons>("CoinButtons");
  registry.add<RemoveQuorelAds>("RemoveQuorelAds");
}

}  // namespace rc
