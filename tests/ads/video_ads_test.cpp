// The video network's controller over the simulated network: start-up loads, the reward rule
// (paid on every completion of the rewarded placement, skipped or not), the banner, DebugLog.
#include "ads/video_ads.hpp"

#include <SDL.h>

#include "economy/quorel_coins.hpp"
#include "tests/ads/ads_fixture.hpp"

namespace rc::test {
namespace {

// Runs the video controller in a scene with a wallet and checks coins, log lines and the simulated
// network's state. Some tests call the controller's completion callback directly; others show an
// ad, close it and run one more frame, because the outcome of a show arrives in a later frame.
// Loads are counted by their log lines, so a test notes the count, acts, waits 1.1 s for the load
// to finish and compares.
class VideoAdsTest : public AdsTest {
 protected:
  VideoAdsTest() {
    add_scene("Video", R"({"objects": [
      {"name": "Prefs", "components": [{"type": "QuorelPlayerPrefs"}]},
  {"name": "Wallet", "components": [{"type": "QuorelCoins", "appuniqueid": "t",
                                         "gotcoindisplay": {"template": "Economy/GotCoinDisplay"}}]},
      {"name": "Video", "components": [{"type": "VideoAds"}]},
      {"name": "TestAdsOn", "components": [{"type": "Button", "onClick":
        {"target": "Video", "component": "VideoAds", "operation": "ToggleTestMode", "argument": true}}]}]})");
  }
  VideoAds& ads() { return *VideoAds::instance; }
  int coins() { return QuorelCoins::cc->currentcoin; }
  // Matches the whole text, so loads of different placements are counted apart.
  std::size_t count(const std::string& line) const {
    std::size_t n = 0;
    for (const auto& e : log.entries()) n += e.text == line;
    return n;
  }
  void start_loaded() {
    start("Video");
    // Long enough for both start-up loads of each video to finish; a late one would upset the
    // counts that tests compare afterwards.
    seconds(2.5);
    ASSERT_TRUE(QuorelCoins::cc->loaded());
  }
};

TEST_F(VideoAdsTest, StartUpInitializesAndLoadsEachVideoTwice) {
  std::vector<std::string> raised;
  // Added before the start so that the very first message is caught.
  VideoAds::OnDebugLog.push_back([&](const DebugEvent& e) { raised.push_back(e.msg); });
  start_loaded();
  // The handler list is static and this handler refers to a local vector, so it must be removed
  // before the test returns.
  VideoAds::OnDebugLog.clear();
  EXPECT_TRUE(logged("Init Success"));
  EXPECT_EQ(count("Load Success: Rewarded_Android"), 2u);
  EXPECT_EQ(count("Load Success: Interstitial_Android"), 2u);
  ASSERT_FALSE(raised.empty());
  // The platform as SDL names it, whatever system the tests run on.
  EXPECT_EQ(raised.front(), std::string(SDL_GetPlatform()) + " is supported by the video ad network's client");
}

// A scene's button can switch the network to test ads; the next initialization asks for them.
TEST_F(VideoAdsTest, AButtonTurnsTestModeOnForTheNextInitialization) {
  start_loaded();
  EXPECT_FALSE(video().test_mode());
  ASSERT_TRUE(invoke_button(engine(), "TestAdsOn"));
  EXPECT_TRUE(ads().testMode);
  // The button changes only the controller's flag; the network keeps its old mode until Initialize
  // passes the flag on.
  EXPECT_FALSE(video().test_mode());
  ads().Initialize();
  EXPECT_TRUE(video().test_mode());
}

TEST_F(VideoAdsTest, TheRewardFollowsThePlacementIdAndCoinsRewardWhateverTheState) {
  start_loaded();
  const struct {
    const char* id;
    VideoCompletion state;
    int paid;
    const char* reload;
  } cases[] = {
      {"Rewarded_Android", VideoCompletion::SKIPPED, 150, "Rewarded_Android"},
      {"Rewarded_Android", VideoCompletion::COMPLETED, 150, "Rewarded_Android"},
      {"Interstitial_Android", VideoCompletion::COMPLETED, 0, "Interstitial_Android"},
      {"rewarded_android", VideoCompletion::COMPLETED, 0, "Interstitial_Android"},
      {"Banner_Android", VideoCompletion::UNKNOWN, 0, "Interstitial_Android"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const int before = coins();
    const std::size_t loads = count(std::string("Load Success: ") + c.reload);
    // Called directly, without a show, so the coins are there as soon as it returns.
    ads().OnShowComplete(c.id, c.state);
    EXPECT_TRUE(logged(std::string("OnShowComplete: [") + name_of(c.state) + "]: " + c.id));
    EXPECT_EQ(coins(), before + c.paid);
    seconds(1.1);
    EXPECT_EQ(count(std::string("Load Success: ") + c.reload), loads + 1);
  }
}

TEST_F(VideoAdsTest, WatchAndGetPaysItsAmountUntilTheAmountIsSetAgain) {
  start_loaded();
  const int before = coins();
  // Sets the amount to 200 as well as showing the ad. The plain ShowRewardedAd further down pays
  // 200 again, which makes 400 in all.
  ads().WatchAndGet(200);
  ASSERT_TRUE(close_ad());     // closed at once: skipped, and paid all the same
  EXPECT_EQ(coins(), before);  // never inside the show or the close
  frames(1);
  EXPECT_TRUE(logged("OnShowComplete: [SKIPPED]: Rewarded_Android"));
  EXPECT_EQ(coins(), before + 200);
  // The rewarded video loads again after completion, and the next show needs it ready.
  seconds(1.1);
  ads().ShowRewardedAd();
  seconds(video_options.ad_seconds + 0.1);
  ASSERT_TRUE(close_ad());
  frames(1);
  EXPECT_TRUE(logged("OnShowComplete: [COMPLETED]: Rewarded_Android"));
  EXPECT_EQ(coins(), before + 400);
}

TEST_F(VideoAdsTest, FailuresAreLoggedInTheirFormats) {
  // Must be set before the start, because the first loads begin there.
  video_options.fill = false;
  start("Video");
  seconds(1.1);
  EXPECT_TRUE(logged("Load Failed: [NO_FILL:Rewarded_Android] No fill for Rewarded_Android"));
  ads().ShowNonRewardedAd();
  EXPECT_FALSE(close_ad());
  // The failure is reported in a later frame, not inside the show call.
  frames(1);
  EXPECT_TRUE(logged("OnShowFailure: [NOT_READY]: Placement Interstitial_Android is not ready"));
}

// A loaded video that fails to show is only logged: nothing is loaded again and nothing paid.
TEST_F(VideoAdsTest, AVideoThatFailsToShowIsNotReloaded) {
  video_options.fail_show = true;
  start_loaded();
  const int before = coins();
  for (const char* id : {"Rewarded_Android", "Interstitial_Android"}) {
    SCOPED_TRACE(id);
    const std::size_t loads = count(std::string("Load Success: ") + id);
    if (id == std::string("Rewarded_Android"))
      ads().ShowRewardedAd();
    else
      ads().ShowNonRewardedAd();
    frames(1);
    EXPECT_TRUE(logged("OnShowFailure: [VIDEO_PLAYER_ERROR]: Simulated show failure"));
    // Well over the 1.1 s that other tests allow for a load, so a reload would have shown up in
    // the count.
    seconds(2);
    EXPECT_EQ(count(std::string("Load Success: ") + id), loads);
  }
  EXPECT_EQ(coins(), before);
}

TEST_F(VideoAdsTest, ToggleBannerShowsThenHidesWithoutDestroying) {
  start_loaded();
  ads().ToggleBanner();
  EXPECT_TRUE(ads().showBanner);
  EXPECT_TRUE(video().banner_visible());
  EXPECT_EQ(video().banner_position(), VideoBannerPosition::TOP_CENTER);
  ads().ToggleBanner();
  EXPECT_FALSE(ads().showBanner);
  EXPECT_FALSE(video().banner_visible());
  // Shown directly after being hidden, with no new load in between, so hiding must have kept the
  // banner.
  ads().ShowBanner();
  EXPECT_TRUE(video().banner_visible());
}

}  // namespace
}  // namespace rc::test
