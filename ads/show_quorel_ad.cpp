/*
 * Loads one ad per activation, and does nothing when no manager is set.
 */
#include "ads/show_quorel_ad.hpp"

#include "ads/quorel_ads_manager.hpp"

namespace rc {

void ShowQuorelAd::describe(Schema<ShowQuorelAd>&) {}

void ShowQuorelAd::on_activate() {
  if (QuorelAdsManager::cam) QuorelAdsManager::cam->LoadAd();
}

}  // namespace rc
