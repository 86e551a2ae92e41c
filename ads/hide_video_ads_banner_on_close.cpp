/*
 * Hides the video banner on destruction, provided a VideoAds instance exists.
 */
#include "ads/hide_video_ads_banner_on_close.hpp"

#include "ads/video_ads.hpp"

namespace rc {

void HideVideoAdsBannerOnClose::on_destroy() {
  if (VideoAds::instance) VideoAds::instance->HideBanner();
}

}  // namespace rc
