// The primary network's controller over the simulated network: the no-ads marker, the intro
// wait, the rewarded ad's reward and reloads, and what a closed interstitial or banner does.
#include "ads/primary_ads.hpp"

#include "economy/quorel_coins.hpp"
#include "tests/ads/ads_fixture.hpp"

namespace rc::test {
namespace {

const char* kIntro = R"({"objects": [
  {"name": "Prefs", "components": [{"type": "QuorelPlayerPrefs"}]},
  {"name": "Wallet", "components": [{"type": "QuorelCoins", "appuniqueid": "t",
                                     "gotcoindisplay": {"template": "Economy/GotCoinDisplay"}}]},
  {"name": "Ads", "components": [{"type": "PrimaryAds", "nextScene": "Next"}]}]})";

class PrimaryAdsTest : public AdsTest {
 protected:
  PrimaryAdsTest() {
    add_scene("IntroTest", kIntro);
    add_scene("Next", R"({"objects": []})");
  }
  PrimaryAds& ads() { return *PrimaryAds::me; }
  int coins() { return QuorelCoins::cc->currentcoin; }
  // Started, with the wallet read and every ad loaded.
  void start_loaded() {
    start("IntroTest");
    seconds(1.5);
    ASSERT_TRUE(QuorelCoins::cc->loaded());
  }
};

TEST_F(PrimaryAdsTest, OnlyTheExactMarkerRemovesBannerAndInterstitial) {
  const struct {
    const char* stored;  // null: no marker
    bool no_ads;
  } cases[] = {{nullptr, false}, {"", false}, {"Q3X8M1V6D0K5W2P9S4Z7BN", false}, {"q3x8m1v6d0k5w2p9s4z7bn", true}};
  ASSERT_EQ(marker().value, "q3x8m1v6d0k5w2p9s4z7bn");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    if (c.stored)
      prefs->set_string(marker().key, c.stored);
    else
      prefs->delete_key(marker().key);
    start("IntroTest");
    EXPECT_EQ(ads().NoAds, c.no_ads);
    EXPECT_EQ(ads().bannerView == nullptr, c.no_ads);
    EXPECT_EQ(ads().interstitial == nullptr, c.no_ads);
    ASSERT_NE(ads().rewardedAd, nullptr);
    EXPECT_EQ(display.last_request().width, 800);
    EXPECT_TRUE(display.last_request().fullscreen);
    // The intro wait loads the next scene whatever the marker says.
    seconds(3.9);
    EXPECT_EQ(engine().active_scene(), "IntroTest");
    seconds(0.2);
    EXPECT_EQ(engine().active_scene(), "Next");
    // With ads removed the rewarded ad still shows.
    ads().ShowRewardedAd();
    EXPECT_TRUE(logged("Ready! Showing rewardedad..."));
    EXPECT_TRUE(close_ad());
    log.clear();
  }
}

TEST_F(PrimaryAdsTest, ARewardedAdWatchedToItsEndPaysExactlyOneHundredAndReloads) {
  start_loaded();
  const int before = coins();
  const int loads = primary().loads();
  ads().ShowRewardedAd();
  EXPECT_TRUE(logged("Trying to show rewardedad"));
  frames(1);
  EXPECT_TRUE(logged("HandleRewardedAdOpening event received"));
  seconds(primary_options.ad_seconds + 0.1);
  ASSERT_TRUE(close_ad());
  EXPECT_EQ(coins(), before);  // the events come in a later frame's replies phase
  frames(1);
  EXPECT_TRUE(logged("HandleRewardedAdRewarded event received for 10 coins"));
  EXPECT_TRUE(logged("You are rewarded!"));
  EXPECT_TRUE(logged("HandleRewardedAdClosed event received"));
  EXPECT_EQ(coins(), before + 100);
  EXPECT_EQ(primary().loads(), loads + 1);
  EXPECT_FALSE(ads().rewardedAd->is_loaded());
  seconds(1.1);
  EXPECT_TRUE(ads().rewardedAd->is_loaded());
}

// Whatever amount and type the network reports, the reward is 100 coins; they only show in the log.
TEST_F(PrimaryAdsTest, AReportedRewardOfAnotherAmountStillPaysOneHundred) {
  start_loaded();
  const int before = coins();
  ads().rewardedAd->on_earned_reward("gems", 2.5);
  ads().rewardedAd->on_earned_reward("coins", 250.0);
  EXPECT_TRUE(logged("HandleRewardedAdRewarded event received for 2.5 gems"));
  EXPECT_TRUE(logged("HandleRewardedAdRewarded event received for 250 coins"));
  EXPECT_EQ(coins(), before + 200);
}

class TrackingListener : public Component {
 public:
  int heard = 0;
  void Heard() { ++heard; }
};

// Components of a scene join the controller's event; when the scene goes they are never called.
TEST_F(PrimaryAdsTest, ComponentsJoinAndLeaveTheTrackingRequestEvent) {
  start("IntroTest");
  auto& a = engine().create_object("A").add_component<TrackingListener>();
  auto& b = engine().create_object("B").add_component<TrackingListener>();
  ads().sentTrackingAuthorizationRequest.join(a, &TrackingListener::Heard);
  ads().sentTrackingAuthorizationRequest.join(b, &TrackingListener::Heard);
  ads().sentTrackingAuthorizationRequest.raise();
  ads().sentTrackingAuthorizationRequest.leave(a);
  ads().sentTrackingAuthorizationRequest.raise();
  EXPECT_EQ(a.heard, 1);
  EXPECT_EQ(b.heard, 2);
  ASSERT_TRUE(engine().load_scene_now("Next"));  // b goes with its scene without leaving
  frames(1);
  ASSERT_TRUE(PrimaryAds::me);
  EXPECT_TRUE(ads().sentTrackingAuthorizationRequest.empty());
  ads().sentTrackingAuthorizationRequest.raise();
}

TEST_F(PrimaryAdsTest, ARewardedAdClosedEarlyPaysNothingAndAnUnloadedOneIsNotShown) {
  start_loaded();
  const int before = coins();
  ads().ShowRewardedAd();
  seconds(2);
  ASSERT_TRUE(close_ad());
  frames(2);
  EXPECT_TRUE(logged("HandleRewardedAdClosed event received"));
  EXPECT_FALSE(logged("You are rewarded!"));
  EXPECT_EQ(coins(), before);
  // Reloading now: a press before the load has finished finds nothing ready.
  log.clear();
  ads().ShowRewardedAd();
  EXPECT_TRUE(logged("Rewarded ad is not ready"));
  EXPECT_FALSE(close_ad());
}

TEST_F(PrimaryAdsTest, FailuresAreLoggedWithTheNetworksMessage) {
  primary_options.fill = false;
  start("IntroTest");
  seconds(1.5);
  EXPECT_TRUE(logged("HandleFailedToReceiveAd event received with message: No fill"));
  EXPECT_TRUE(logged("HandleRewardedAdFailedToLoad event received with message: No fill"));
  ads().ShowInterstitial();  // nothing loaded: nothing, no log
  EXPECT_FALSE(close_ad());

  primary_options = {};
  primary_options.fail_show = true;
  start("IntroTest");
  seconds(1.5);
  const int loads = primary().loads();
  ads().ShowRewardedAd();
  frames(1);
  EXPECT_TRUE(logged("HandleRewardedAdFailedToShow event received with message: Simulated show failure"));
  EXPECT_EQ(primary().loads(), loads + 1);  // a fresh load after a failed show
}

TEST_F(PrimaryAdsTest, EveryClosedInterstitialAsksForAHouseAdAndReloads) {
  start_loaded();
  ASSERT_TRUE(ads().interstitial->is_loaded());
  const int loads = primary().loads();
  ads().ShowInterstitial();
  ASSERT_TRUE(close_ad());
  frames(1);
  EXPECT_TRUE(logged("HandleAdClosed event received"));
  EXPECT_EQ(primary().loads(), loads + 1);
  // No house-ads manager in this scene: the house ad is skipped, the reload still happens.
  EXPECT_FALSE(logged("No Net"));
  // The banner's closed event reloads the interstitial too, even when it is loaded.
  seconds(1.1);
  ASSERT_TRUE(ads().interstitial->is_loaded());
  ads().bannerView->on_closed();
  EXPECT_EQ(primary().loads(), loads + 2);
}

TEST_F(PrimaryAdsTest, RemoveAdsStoresTheMarkerForLaterStarts) {
  start("IntroTest");
  ads().ShowBanner();
  seconds(1.1);
  ASSERT_TRUE(engine().find("PrimaryBanner"));
  ads().RemoveAds();
  EXPECT_TRUE(ads().NoAds);
  EXPECT_EQ(prefs->get_string(marker().key, ""), marker().value);
  // A visible banner stays until something hides it; shows do nothing from now on.
  EXPECT_TRUE(engine().find("PrimaryBanner"));
  ads().HideBanner();
  ads().ShowBanner();
  EXPECT_FALSE(engine().find("PrimaryBanner"));
  start("IntroTest");
  EXPECT_TRUE(ads().NoAds);
  ads().HideBanner();  // no banner exists: nothing
}

TEST(RewardAmountText, ShortestGeneralForm) {
  EXPECT_EQ(reward_amount_text(10.0), "10");
  EXPECT_EQ(reward_amount_text(2.5), "2.5");
  EXPECT_EQ(reward_amount_text(0.1), "0.1");
}

}  // namespace
}  // namespace rc::test
