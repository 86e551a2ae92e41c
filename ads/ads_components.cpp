/*
 * Binds the advertising component types to the names the registry knows them by. The types do not
 * depend on one another here; they meet at run time through slots such as PrimaryAds::me and
 * QuorelAdsManager::cam, which their users test before use.
 */
#include "ads/ads_components.hpp"

#include "ads/ad_placements.hpp"
#include "ads/hide_video_ads_banner_on_close.hpp"
#include "ads/intro_next_scene.hpp"
#include "ads/primary_ads.hpp"
#include "ads/quorel_ad_click.hpp"
#include "ads/quorel_ads_manager.hpp"
#include "ads/quorel_in_game_ad.hpp"
#include "ads/quorel_in_game_ad_display.hpp"
#include "ads/show_quorel_ad.hpp"
#include "ads/video_ads.hpp"

namespace rc {

// Each string repeats its class name but is a separate literal, so renaming a class does not
// change the registered name unless the string is edited too.
void register_ads_components(ComponentRegistry& registry) {
  registry.add<QuorelAdsManager>("QuorelAdsManager");
  registry.add<QuorelAdClick>("QuorelAdClick");
  registry.add<QuorelInGameAdDisplay>("QuorelInGameAdDisplay");
  registry.add<QuorelInGameAd>("QuorelInGameAd");
  registry.add<ShowQuorelAd>("ShowQuorelAd");
  registry.add<PrimaryAds>("PrimaryAds");
  registry.add<IntroNextScene>("IntroNextScene");
  registry.add<VideoAds>("VideoAds");
  registry.add<PrimaryAdsHideBanner>("PrimaryAdsHideBanner");
  registry.add<PrimaryAdsShowBanner>("PrimaryAdsShowBanner");
  registry.add<PrimaryAdsShowInterstitial>("PrimaryAdsShowInterstitial");
  registry.add<ShowDelayedInterstitial>("ShowDelayedInterstitial");
  registry.add<DestroyOnNoAds>("DestroyOnNoAds");
  registry.add<HideVideoAdsBanner>("HideVideoAdsBanner");
  registry.add<ShowVideoAdsBanner>("ShowVideoAdsBanner");
  registry.add<HideVideoAdsBannerOnClose>("HideVideoAdsBannerOnClose");
  registry.add<ShowVideoAdsInterstitial>("ShowVideoAdsInterstitial");
}

}  // namespace rc
