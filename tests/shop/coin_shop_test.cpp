// The coin shop panel as the game ships it, over the simulated networks: the primary rewarded
// ad with its 30 s lock, the video buttons' amounts, and the ad-removal purchase.
#include <set>
#include <tuple>

#include "ads/primary_ads.hpp"
#include "economy/quorel_coins.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_layout.hpp"
#include "tests/ads/ads_fixture.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc::test {
namespace {

class CoinShopTest : public AdsTest {
 protected:
  CoinShopTest() {
    add_scene("Shop", R"({"objects": [
      {"name": "Prefs", "components": [{"type": "QuorelPlayerPrefs"}]},
      {"name": "Language", "components": [{"type": "GameLanguage"}]},
      {"name": "Wallet", "components": [{"type": "QuorelCoins", "appuniqueid": "t",
                                         "gotcoindisplay": {"template": "Economy/GotCoinDisplay"}}]},
      {"name": "Alert", "components": [{"type": "QuorelAlert", "calert": {"template": "Economy/Alert"}}]},
      {"name": "Ads", "components": [{"type": "PrimaryAds", "nextScene": "Shop", "introTimer": 1000}]},
      {"name": "Video", "components": [{"type": "VideoAds"}]},
      {"template": "Economy/CoinBar"}]})");
  }
  // Started with `balance` coins and every ad loaded.
  void start_with(int balance) {
    start("Shop");
    seconds(2.5);
    ASSERT_TRUE(QuorelCoins::cc->loaded());
    QuorelCoins::cc->currentcoin = balance;
    QuorelCoins::cc->SaveCoin();
  }
  void open_shop() {
    ASSERT_TRUE(click_button(engine(), "CoinShopButton"));
    frames(1);
    ASSERT_NE(engine().find("CoinShop"), nullptr);
  }
  int coins() { return QuorelCoins::cc->currentcoin; }
  std::string text_of(const std::string& name) {
    GameObject* o = engine().find(name);
    return o && o->get_component<Text>() ? o->get_component<Text>()->get_text() : "";
  }
  bool ad_open() { return engine().find("SimulatedAd") != nullptr; }
  // The wallet as a later start reads it.
  int stored_balance() {
    start("Shop");
    seconds(1.1);
    return coins();
  }
};

TEST_F(CoinShopTest, TheRewardedAdPaysAndLocksTheButtonForThirtySeconds) {
  start_with(100);
  open_shop();
  ASSERT_TRUE(click_button(engine(), "WatchAdButton"));
  EXPECT_TRUE(QuorelCoins::cc->adwatched);
  seconds(primary_options.ad_seconds + 0.1);
  ASSERT_TRUE(close_ad());
  frames(1);
  EXPECT_EQ(coins(), 200);
  // Locked: the inline message, and no ad is asked for.
  ASSERT_TRUE(click_button(engine(), "WatchAdButton"));
  EXPECT_EQ(text_of("CoinshopAlertText"), "Ad has been watched. Try again after later...");
  EXPECT_FALSE(ad_open());
  ASSERT_TRUE(click_button(engine(), "CloseCoinshopAlertButton"));
  EXPECT_EQ(engine().find("CoinshopAlert"), nullptr);
  seconds(30 - primary_options.ad_seconds - 1.2);
  EXPECT_TRUE(QuorelCoins::cc->adwatched);
  seconds(1.1);
  EXPECT_FALSE(QuorelCoins::cc->adwatched);
  ASSERT_TRUE(click_button(engine(), "WatchAdButton"));
  EXPECT_TRUE(ad_open());
  ASSERT_TRUE(close_ad());  // early: nothing paid
  frames(1);
  EXPECT_EQ(coins(), 200);
}

// The lock comes with the request, also when no ad can be shown: not loaded, or failing to show.
TEST_F(CoinShopTest, AnUnreadyOrFailingRewardedAdLocksTheButtonAllTheSame) {
  for (const bool fill : {false, true}) {
    SCOPED_TRACE(fill ? "fails to show" : "never loads");
    primary_options.fill = fill;
    primary_options.fail_show = fill;
    start_with(100);
    open_shop();
    ASSERT_TRUE(click_button(engine(), "WatchAdButton"));
    frames(2);
    EXPECT_TRUE(logged(fill ? "HandleRewardedAdFailedToShow event received with message: Simulated show failure"
                            : "Rewarded ad is not ready"));
    EXPECT_FALSE(ad_open());
    EXPECT_TRUE(QuorelCoins::cc->adwatched);
    ASSERT_TRUE(click_button(engine(), "WatchAdButton"));
    EXPECT_EQ(text_of("CoinshopAlertText"), "Ad has been watched. Try again after later...");
    EXPECT_EQ(coins(), 100);
    seconds(30);
    EXPECT_FALSE(QuorelCoins::cc->adwatched);
    log.clear();
  }
}

// Before the wallet has read the stored balance it cannot tell what the player owns: no sale.
TEST_F(CoinShopTest, APurchaseBeforeTheBalanceIsReadIsRefused) {
  start_with(100);
  start("Shop");
  seconds(0.5);
  ASSERT_FALSE(QuorelCoins::cc->loaded());
  QuorelCoins::cc->AddCoin(6000);  // counted from 0 until the load: enough, but not yet known
  open_shop();
  ASSERT_TRUE(click_button(engine(), "RemoveAdsButton"));
  frames(1);
  EXPECT_TRUE(logged("Not enough coins"));
  EXPECT_EQ(text_of("AlertContent"), "You don't have enough coins.");
  EXPECT_FALSE(PrimaryAds::me->NoAds);
  EXPECT_FALSE(prefs->has_key(marker().key));
  seconds(0.5);
  ASSERT_TRUE(QuorelCoins::cc->loaded());
  EXPECT_EQ(coins(), 6100);
  ASSERT_TRUE(click_button(engine(), "AlertCloseButton"));
  frames(1);
  ASSERT_TRUE(click_button(engine(), "RemoveAdsButton"));
  EXPECT_EQ(coins(), 1100);
  EXPECT_TRUE(PrimaryAds::me->NoAds);
}

TEST_F(CoinShopTest, ReopeningTheShopUnlocksTheButtonAtOnce) {
  start_with(100);
  open_shop();
  ASSERT_TRUE(click_button(engine(), "WatchAdButton"));
  ASSERT_TRUE(close_ad());
  ASSERT_TRUE(click_button(engine(), "CloseCoinshopButton"));
  frames(1);
  EXPECT_EQ(engine().find("CoinShop"), nullptr);
  EXPECT_TRUE(QuorelCoins::cc->adwatched);  // the panel's routine ended with it
  open_shop();
  EXPECT_FALSE(QuorelCoins::cc->adwatched);
}

TEST_F(CoinShopTest, EachVideoButtonPaysItsOwnAmount) {
  start_with(100);
  open_shop();
  int expected = 100;
  for (const auto& [button, amount] : {std::pair{"WatchVideo100Button", 100}, std::pair{"WatchVideo200Button", 200},
                                       std::pair{"WatchVideo150Button", 150}}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(click_button(engine(), button));
    seconds(video_options.ad_seconds + 0.1);
    ASSERT_TRUE(close_ad());
    frames(1);
    expected += amount;
    EXPECT_EQ(coins(), expected);
    seconds(1.1);  // the next video loads
  }
}

// The offer's text (a fixed text of the game) sends the player to "a button on bottom right
// corner": the watch buttons sit there, and no two of them read alike, in either language.
TEST_F(CoinShopTest, TheWatchButtonsReadApartAndSitInThePanelsBottomRightCorner) {
  const char* buttons[] = {"WatchAdButton", "WatchVideo100Button", "WatchVideo200Button", "WatchVideo150Button"};
  for (const char* lang : {"en", "id"}) {
    SCOPED_TRACE(lang);
    prefs->set_string("GameLanguage", lang);
    start_with(100);
    open_shop();
    frames(1);
    const auto panel = screen_rect_of(engine(), "CoinShopPanel");
    ASSERT_TRUE(panel);
    std::set<std::string> labels;
    for (const char* button : buttons) {
      SCOPED_TRACE(button);
      const std::string label = engine().find(button)->get_component_in_children<Text>()->get_text();
      EXPECT_TRUE(labels.insert(label).second) << "reads like another: " << label;
      EXPECT_NE(label, "Untranslated");
      const auto rect = screen_rect_of(engine(), button);
      ASSERT_TRUE(rect);
      EXPECT_GE(rect->min.x, panel->center().x);
      EXPECT_LT(rect->max().y, panel->center().y + panel->size.y * 0.25f);
    }
    const auto lowest = screen_rect_of(engine(), "WatchVideo150Button");
    EXPECT_LT(lowest->min.y - panel->min.y, panel->size.y * 0.1f) << "the column reaches the bottom edge";
  }
}

// The dialog keeps its fixed words; the offer itself says how many coins are missing.
TEST_F(CoinShopTest, TheOfferSaysHowManyCoinsAreStillNeeded) {
  const std::tuple<const char*, int, const char*> cases[] = {
      {"en", 100, "Coins still needed: 4,900"},
      {"id", 4999, "Koin yang masih kurang: 1"},
      {"en", 5000, ""},
  };
  for (const auto& [lang, balance, shown] : cases) {
    SCOPED_TRACE(balance);
    prefs->set_string("GameLanguage", lang);
    start_with(balance);
    open_shop();
    frames(1);
    EXPECT_EQ(text_of("CoinsStillNeeded"), shown);
  }
  // It follows the balance while the shop is open.
  QuorelCoins::cc->currentcoin = 6000;
  frames(1);
  EXPECT_EQ(text_of("CoinsStillNeeded"), "");
  QuorelCoins::cc->currentcoin = 10;
  frames(1);
  EXPECT_EQ(text_of("CoinsStillNeeded"), "Coins still needed: 4,990");
}

TEST_F(CoinShopTest, TooFewCoinsGiveTheDialogInThePlayersLanguage) {
  for (const auto& [lang, title, text] : {std::tuple{"en", "Remove Ads", "You don't have enough coins."},
                                          std::tuple{"id", "Hapus Iklan", "Koin kamu tidak cukup."}}) {
    SCOPED_TRACE(lang);
    prefs->set_string("GameLanguage", lang);
    start_with(4999);
    open_shop();
    ASSERT_TRUE(click_button(engine(), "RemoveAdsButton"));
    frames(1);
    EXPECT_TRUE(logged("Not enough coins"));
    EXPECT_EQ(text_of("AlertTitle"), title);
    EXPECT_EQ(text_of("AlertContent"), text);
    EXPECT_EQ(coins(), 4999);
    EXPECT_FALSE(PrimaryAds::me->NoAds);
    EXPECT_FALSE(prefs->has_key(marker().key));
    EXPECT_EQ(stored_balance(), 4999);
  }
}

TEST_F(CoinShopTest, TheExactPriceRemovesAdsForGoodAndAPurchaseAlwaysCharges) {
  start_with(5000);
  open_shop();
  const int commits = wal_commits(prefs->path());
  ASSERT_TRUE(click_button(engine(), "RemoveAdsButton"));
  frames(1);
  // The price and the marker land in one transaction: no kill can take the coins and keep the ads.
  EXPECT_EQ(wal_commits(prefs->path()), commits + 1);
  EXPECT_TRUE(logged("Remove Ads OK"));
  EXPECT_EQ(text_of("AlertContent"), "Ads removed.");
  EXPECT_EQ(coins(), 0);
  EXPECT_TRUE(PrimaryAds::me->NoAds);
  EXPECT_EQ(prefs->get_string(marker().key, ""), marker().value);
  QuorelCoins::cc->currentcoin = 5200;
  // The dialog lies over the shop until its OK is pressed.
  EXPECT_FALSE(click_button(engine(), "RemoveAdsButton"));
  ASSERT_TRUE(click_button(engine(), "AlertCloseButton"));
  frames(1);
  ASSERT_TRUE(click_button(engine(), "RemoveAdsButton"));
  EXPECT_EQ(coins(), 200);
  EXPECT_EQ(stored_balance(), 200);
  // A later start: ads stay off, the offer is gone from the shop, rewarded ads still pay.
  EXPECT_TRUE(PrimaryAds::me->NoAds);
  open_shop();
  EXPECT_EQ(engine().find("RemoveAdsButton"), nullptr);
  ASSERT_TRUE(click_button(engine(), "WatchAdButton"));
  seconds(primary_options.ad_seconds + 0.1);
  ASSERT_TRUE(close_ad());
  frames(1);
  EXPECT_EQ(coins(), 300);
}

TEST_F(CoinShopTest, TheMarkerTheSettingsNameIsTheOneWrittenAndRead) {
  settings.set("ads.marker.key", "shopmarker");
  settings.set("ads.marker.value", "bought");
  start_with(5000);
  open_shop();
  ASSERT_TRUE(click_button(engine(), "RemoveAdsButton"));
  EXPECT_EQ(prefs->get_string("shopmarker", ""), "bought");
  EXPECT_FALSE(prefs->has_key(NoAdsMarker::of(Settings{}).key));
  start("Shop");
  EXPECT_TRUE(PrimaryAds::me->NoAds);
  // Another value for the same key means ads are on.
  settings.set("ads.marker.value", "other");
  start("Shop");
  EXPECT_FALSE(PrimaryAds::me->NoAds);
}

}  // namespace
}  // namespace rc::test
