#include "shop/remove_quorel_ads.hpp"

#include "ads/no_ads_marker.hpp"
#include "ads/primary_ads.hpp"
#include "alerts/quorel_alert.hpp"
#include "economy/quorel_coins.hpp"
#include "localization/game_language.hpp"
#include "platform/prefs/pref_store.hpp"

namespace rc {

void RemoveQuorelAds::describe(Schema<RemoveQuorelAds>& s) {
  s.field("RemoveAdsPrice", &RemoveQuorelAds::RemoveAdsPrice).min(0);
  s.operation("RemoveAds", &RemoveQuorelAds::RemoveAds);
}

void RemoveQuorelAds::RemoveAds() {
  QuorelCoins* wallet = QuorelCoins::cc.get();
  auto alert = [](const std::string& content) {
    if (QuorelAlert::me)
      QuorelAlert::me->Alert(GameLanguage::translate("Remove Ads"), GameLanguage::translate(content));
  };
  // Before its stored balance is read the wallet cannot tell what the player owns: no sale then.
  if (!wallet || !wallet->loaded() || wallet->currentcoin < RemoveAdsPrice) {
    engine().log().info("Not enough coins");
    alert("You don't have enough coins.");
    return;
  }
  engine().log().info("Remove Ads OK");
  // The price and the marker land together: a kill between them would take the coins and keep the ads.
  PrefTransaction purchase = engine().service<PrefStore>().transaction();
  wallet->currentcoin -= RemoveAdsPrice;
  wallet->SaveCoin();
  alert("Ads removed.");
  if (PrimaryAds::me) {
    PrimaryAds::me->RemoveAds();
  } else {
    // Without a controller the marker still goes where the next run's controller looks.
    NoAdsMarker::of(engine()).store_in(engine().service<PrefStore>());
  }
}

}  // namespace rc
