#include "ads/ads_components.hpp"

#include "ads/quorel_ad_click.hpp"
#include "ads/quorel_ads_manager.hpp"
#include "ads/quorel_in_game_ad.hpp"
#include "ads/quorel_in_game_ad_display.hpp"
#include "ads/show_quorel_ad.hpp"

namespace rc {

void register_ads_components(ComponentRegistry& registry) {
  registry.add<QuorelAdsManager>("QuorelAdsManager");
  registry.add<QuorelAdClick>("QuorelAdClick");
  registry.add<QuorelInGameAdDisplay>("QuorelInGameAdDisplay");
  registry.add<QuorelInGameAd>("QuorelInGameAd");
  registry.add<ShowQuorelAd>("ShowQuorelAd");
}

}  // namespace rc
