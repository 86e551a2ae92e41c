/*
 * On activation the controller reads the stored no-ads marker, claims the static slot, creates and
 * loads its ads, and starts the intro wait. The order matters, because the banner and interstitial
 * are requested only if the marker has not set NoAds. Afterwards the network's callbacks drive the
 * work: closing an ad triggers the next load, and an earned reward pays coins. The banner and
 * interstitial share one set of handlers, while the rewarded ad has its own.
 */
#include "ads/primary_ads.hpp"

#include <cstdio>

#include "ads/no_ads_marker.hpp"
#include "ads/quorel_ads_manager.hpp"
#include "economy/quorel_coins.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/display.hpp"
#include "platform/system/printable.hpp"

namespace rc {

void PrimaryAds::describe(Schema<PrimaryAds>& s) {
  s.field("NoAds", &PrimaryAds::NoAds)
      .field("nextScene", &PrimaryAds::nextScene)
      .field("introTimer", &PrimaryAds::introTimer)
      .field("androidInterstitial", &PrimaryAds::androidInterstitial)
      .field("androidBanner", &PrimaryAds::androidBanner)
      .field("androidRewarded", &PrimaryAds::androidRewarded)
      .field("iOSInterstitial", &PrimaryAds::iOSInterstitial)
      .field("iOSBanner", &PrimaryAds::iOSBanner)
      .field("iOSRewarded", &PrimaryAds::iOSRewarded);
  s.operation("ShowInterstitial", &PrimaryAds::ShowInterstitial)
      .operation("ShowBanner", &PrimaryAds::ShowBanner)
      .operation("HideBanner", &PrimaryAds::HideBanner)
      .operation("ShowRewardedAd", &PrimaryAds::ShowRewardedAd)
      .operation("RemoveAds", &PrimaryAds::RemoveAds)
      .operation("RequestAuthorizationTracking", &PrimaryAds::RequestAuthorizationTracking);
}

std::string reward_amount_text(double amount) {
  // The format drops trailing zeros, so 10.0 becomes 10 and 2.5 stays 2.5. Fifteen significant
  // digits with sign, point and exponent fit well within the buffer.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", amount);
  return buf;
}

PrimaryAdNetwork* PrimaryAds::network() const { return engine().find_service<PrimaryAdNetwork>(); }

void PrimaryAds::on_activate() {
  if (Display* d = engine().find_service<Display>()) d->set_resolution(800, 480, true);
  const NoAdsMarker marker = NoAdsMarker::of(engine());
  kfkey = marker.key;
  kfvalue = marker.value;
  // Overwrites whatever the scene gave the NoAds field. It must come before RequestInterstitial
  // and RequestBanner, which return early when the flag is set.
  NoAds = marker.stored_in(engine().service<PrefStore>());
  engine().keep_alive(object());
  me.set(this);
  PrimaryAdNetwork* net = network();
  if (!net) {
    engine().log().error("PrimaryAds: no primary ad network is installed");
  } else {
    net->initialize([] {});
    RequestInterstitial();
    RequestBanner();
  }
  // Started even when no network is installed, so the intro still leads on to its next scene.
  start_routine(WaitAndStart(introTimer));
  if (!net) return;
  // The rewarded ad does not depend on NoAds: a player who removed ads can still watch one for
  // coins.
  rewardedAd = net->create_rewarded(androidRewarded);
  load_rewarded();
  rewardedAd->on_loaded = [this] { HandleRewardedAdLoaded(); };
  rewardedAd->on_failed_to_load = [this](const AdError& e) { HandleRewardedAdFailedToLoad(e); };
  rewardedAd->on_opening = [this] { HandleRewardedAdOpening(); };
  rewardedAd->on_failed_to_show = [this](const AdError& e) { HandleRewardedAdFailedToShow(e); };
  rewardedAd->on_earned_reward = [this](const std::string& t, double a) { HandleUserEarnedReward(t, a); };
  rewardedAd->on_closed = [this] { HandleRewardedAdClosed(); };
}

// The handlers receive no hint of which ad raised them, so whatever they do applies to the banner
// and the interstitial alike. They capture this, and the controller owns both ads through its
// unique_ptr members.
template <class Ad>
void PrimaryAds::subscribe_shared_handlers(Ad& ad) {
  ad.on_loaded = [this] { HandleOnAdLoaded(); };
  ad.on_failed_to_load = [this](const AdError& e) { HandleOnAdFailedToLoad(e); };
  ad.on_opening = [this] { HandleOnAdOpened(); };
  ad.on_closed = [this] { HandleOnAdClosed(); };
}

void PrimaryAds::RequestInterstitial() {
  if (NoAds || !network()) return;
  interstitial = network()->create_interstitial(androidInterstitial);
  subscribe_shared_handlers(*interstitial);
  // The member holds the latest request, whichever ad it was made for: load_rewarded replaces it
  // as well. The banner uses a temporary of its own instead.
  request = std::make_unique<AdRequest>();
  interstitial->load(*request);
}

void PrimaryAds::RequestBanner() {
  if (NoAds || !network()) return;
  bannerView = network()->create_banner(androidBanner, BannerSize::SmartBanner, AdPosition::Top);
  subscribe_shared_handlers(*bannerView);
  bannerView->load(AdRequest{});
}

void PrimaryAds::load_rewarded() {
  request = std::make_unique<AdRequest>();
  rewardedAd->load(*request);
}

Routine PrimaryAds::WaitAndStart(float waitTime) {
  co_await wait_seconds(waitTime);
  // Only the intro names a next scene: a run that started elsewhere stays there.
  if (!nextScene.empty()) engine().load_scene_async(nextScene);
}

void PrimaryAds::ShowInterstitial() {
  // Needed although RequestInterstitial checks the flag too, since RemoveAds can set it after the
  // ad was loaded.
  if (NoAds) return;
  // An ad that is still loading is passed over without waiting, so the call may show nothing.
  if (interstitial && interstitial->is_loaded()) interstitial->show();
}

void PrimaryAds::ShowBanner() {
  if (NoAds) return;
  if (bannerView) bannerView->show();
}

void PrimaryAds::HideBanner() {
  if (bannerView) bannerView->hide();
}

void PrimaryAds::ShowRewardedAd() {
  engine().log().info("Trying to show rewardedad");
  if (!rewardedAd || !rewardedAd->is_loaded()) {
    engine().log().info("Rewarded ad is not ready");
    return;
  }
  engine().log().info("Ready! Showing rewardedad...");
  rewardedAd->show();
}

void PrimaryAds::RemoveAds() {
  // Uses the key and value copied from the settings in on_activate, so the controller must have
  // been activated first. Ads already created are kept; ShowInterstitial and ShowBanner test the
  // flag on each call.
  NoAdsMarker{kfkey, kfvalue}.store_in(engine().service<PrefStore>());
  NoAds = true;
}

void PrimaryAds::HandleOnAdLoaded() { engine().log().info("HandleAdLoaded event received"); }

void PrimaryAds::HandleOnAdFailedToLoad(const AdError& e) {
  engine().log().info("HandleFailedToReceiveAd event received with message: " + printable(e.message));
}

void PrimaryAds::HandleOnAdOpened() { engine().log().info("HandleAdOpened event received"); }

void PrimaryAds::HandleOnAdClosed() {
  engine().log().info("HandleAdClosed event received");
  // Closing a network ad makes a house ad due; LoadAd only logs if the list has no ads.
  if (QuorelAdsManager::cam) QuorelAdsManager::cam->LoadAd();
  // Runs for a closed banner too. The interstitial is null when ads were already removed at
  // activation or no network was found.
  if (interstitial) {
    if (!request) request = std::make_unique<AdRequest>();
    interstitial->load(*request);
  }
}

void PrimaryAds::HandleRewardedAdLoaded() { engine().log().info("HandleRewardedAdLoaded event received"); }

void PrimaryAds::HandleRewardedAdFailedToLoad(const AdError& e) {
  engine().log().info("HandleRewardedAdFailedToLoad event received with message: " + printable(e.message));
}

void PrimaryAds::HandleRewardedAdOpening() { engine().log().info("HandleRewardedAdOpening event received"); }

void PrimaryAds::HandleRewardedAdFailedToShow(const AdError& e) {
  // ShowRewardedAd needs a loaded ad, so another load is requested after a failed show, just as
  // after a close.
  load_rewarded();
  engine().log().info("HandleRewardedAdFailedToShow event received with message: " + printable(e.message));
}

void PrimaryAds::HandleRewardedAdClosed() {
  engine().log().info("HandleRewardedAdClosed event received");
  load_rewarded();
}

void PrimaryAds::HandleUserEarnedReward(const std::string& type, double amount) {
  engine().log().info("HandleRewardedAdRewarded event received for " + reward_amount_text(amount) + " " +
                      printable(type));
  engine().log().info("You are rewarded!");
  // The payment is a fixed 100 coins; the type and amount reported by the network go only into the
  // log line.
  if (QuorelCoins::cc) QuorelCoins::cc->AddCoin(100);
}

}  // namespace rc
