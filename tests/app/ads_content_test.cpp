// The game's own scenes and their ads, headless over the simulated networks: which scenes show
// the primary banner, the crash and time-up screens' interstitial after its delay, and the way out of
// "NoNet" (back to the menu, or buying ad removal there first).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/primary_ads.hpp"
#include "app/game.hpp"
#include "economy/quorel_coins.hpp"
#include "platform/ui/button.hpp"
#include "tests/support/temp_dir.hpp"

namespace rc::test {
namespace {

class AdsContentTest : public ::testing::Test {
 protected:
  // `dev`: no connectivity probe. Otherwise every outside address is a closed port on loopback,
  // so the probes fail at once.
  void start(bool dev) {
    GameOptions o;
    o.headless = true;
    o.seed = 3;
    o.prefs_path = dir.file("p.sqlite");
    o.dev = dev;
    const std::string closed = "https://127.0.0.1:1/";
    o.settings = {{"ads.primary.host", closed},
                  {"ads.probe.url", closed},
                  {"houseads.url", closed},
                  {"presence.url", closed},
                  {"leaderboard.url", closed}};
    std::string error;
    game = Game::create(o, &error);
    ASSERT_TRUE(game) << error;
    game->log().set_console(false);
    ASSERT_TRUE(game->start_scene("Menu"));
    seconds(1.5);  // the wallet has read its balance, the ads have loaded
  }
  Engine& e() { return game->engine(); }
  // Frames of 0.02 s; a frame with a request in flight also lets a little wall time pass.
  void seconds(double s) {
    for (int i = 0; i < int(s * 50 + 0.5); ++i) {
      game->step_frames(1);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  void click(const std::string& name) {
    const ClickResult r = click_button(e(), name);
    ASSERT_TRUE(r) << r.why;
    seconds(0.1);
  }
  bool until_scene(const std::string& scene) {
    for (int i = 0; i < 1000 && e().active_scene() != scene; ++i) seconds(0.02);
    return e().active_scene() == scene;
  }
  bool banner() { return e().find("PrimaryBanner") != nullptr; }
  bool full_screen_ad() { return e().find("SimulatedAd") != nullptr; }

  TempDir dir{"rc_ads_content"};
  std::unique_ptr<Game> game;
};

TEST_F(AdsContentTest, OnlyTheMenuAndTheChooserShowThePrimaryBanner) {
  start(true);
  EXPECT_TRUE(banner());
  // Each screen without the banner is entered from one that shows it.
  for (const char* scene : {"Flight", "Crashed", "Timesup", "NoNet", "Completed"}) {
    SCOPED_TRACE(scene);
    for (const char* with : {"Chooser", "Menu"}) {
      ASSERT_TRUE(e().load_scene_now(with));
      seconds(0.1);
      EXPECT_TRUE(banner()) << with;
    }
    ASSERT_TRUE(e().load_scene_now(scene));
    seconds(0.1);
    EXPECT_FALSE(banner());
  }
}

// After a crash or a time-up the result stays readable for 2 s before the interstitial covers
// it; a house ad on show holds the wait (game time).
TEST_F(AdsContentTest, CrashAndTimesUpShowTheInterstitialOnceTheResultWasReadable) {
  start(true);
  for (const char* scene : {"Crashed", "Timesup"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(e().load_scene_now(scene));
    e().set_time_scale(0.0f);
    seconds(3);
    EXPECT_FALSE(full_screen_ad());
    e().set_time_scale(1.0f);
    seconds(2.1);
    EXPECT_FALSE(full_screen_ad()) << "the result is read first";
    seconds(0.5);
    ASSERT_TRUE(full_screen_ad());
    click("AdCloseButton");
    seconds(1);  // the next interstitial loads
  }
}

TEST_F(AdsContentTest, NoNetLeadsBackToTheMenuAndSellsAdRemoval) {
  start(false);
  ASSERT_TRUE(until_scene("NoNet"));  // the menu's banner probe failed
  const std::size_t loads = e().scene_loads().size();
  click("RetryButton");
  ASSERT_GT(e().scene_loads().size(), loads);
  EXPECT_EQ(e().scene_loads()[loads].name, "Menu");
  ASSERT_TRUE(until_scene("NoNet"));  // whose probe fails again
  QuorelCoins::cc->currentcoin = 5000;
  click("CoinShopButton");
  click("RemoveAdsButton");
  EXPECT_TRUE(PrimaryAds::me->NoAds);
  EXPECT_EQ(QuorelCoins::cc->currentcoin, 0);
  click("AlertCloseButton");
  click("CloseCoinshopButton");
  click("RetryButton");
  // Ads removed: the menu probes nothing and stays.
  seconds(3);
  EXPECT_EQ(e().active_scene(), "Menu");
  EXPECT_FALSE(banner());
}

}  // namespace
}  // namespace rc::test
