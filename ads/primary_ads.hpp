#pragma once
// The primary ad network's controller, on the intro scene: owns the no-ads state, creates and
// loads the banner, the interstitial and the rewarded ad, pays 100 coins for a rewarded ad and
// loads the next scene after the intro wait. It survives every scene load.
#include <memory>
#include <string>

#include "platform/ads/primary_ad_network.hpp"
#include "platform/engine/component_event.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

class PrimaryAds : public Component {
 public:
  inline static Slot<PrimaryAds> me;

  bool NoAds = false;
  // The no-ads marker's key and value: taken from the settings at activation (NoAdsMarker), the
  // same ones the shop writes, so no scene sets them.
  std::string kfkey;
  std::string kfvalue;
  std::string nextScene;
  float introTimer = 4.0f;
  // The network's published test units: one shared by interstitial and rewarded, one by banners.
  std::string androidInterstitial = "test-unit/full-screen";
  std::string androidBanner = "test-unit/banner";
  std::string androidRewarded = "test-unit/full-screen";
  std::string iOSInterstitial = "test-unit/full-screen";
  std::string iOSBanner = "test-unit/banner";
  std::string iOSRewarded = "test-unit/full-screen";

  std::unique_ptr<PrimaryInterstitial> interstitial;
  std::unique_ptr<PrimaryBanner> bannerView;
  std::unique_ptr<PrimaryRewardedAd> rewardedAd;
  std::unique_ptr<AdRequest> request;
  // Components may join and leave it; nothing in the game raises it.
  ComponentEvent<> sentTrackingAuthorizationRequest;

  static void describe(Schema<PrimaryAds>& s);

  // Before the first frame: screen mode, no-ads marker, the three ads and the intro wait.
  void on_activate() override;

  void ShowInterstitial();
  void ShowBanner();
  void HideBanner();
  void ShowRewardedAd();
  void RemoveAds();
  void RequestAuthorizationTracking() {}

  void RequestInterstitial();
  void RequestBanner();
  Routine WaitAndStart(float waitTime);

  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const AdError& e);
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const AdError& e);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const AdError& e);
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward(const std::string& type, double amount);

 private:
  template <class Ad>
  void subscribe_shared_handlers(Ad& ad);
  void load_rewarded();
  PrimaryAdNetwork* network() const;
};

// The reward amount as the log line writes it: shortest general decimal form (ten as 10).
std::string reward_amount_text(double amount);

}  // namespace rc
