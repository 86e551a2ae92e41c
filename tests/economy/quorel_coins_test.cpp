// The wallet: loading one second after activation, saving at every change, the pop-up, the
// displays, and the changes that arrive before the stored balance has been read.
#include "economy/quorel_coins.hpp"

#include "platform/ui/button.hpp"
#include "tests/economy/economy_fixture.hpp"

namespace rc::test {
namespace {

class WalletTest : public EconomyTest {
 protected:
  QuorelCoins& wallet() { return *QuorelCoins::cc; }
  void store_balance(const std::string& plain, const std::string& id = "test") {
    prefs->set_string(coin_key(id), scrambled(plain));
  }
};

TEST_F(WalletTest, FirstRunStartsWithOneHundredStoredScrambledAfterOneSecond) {
  start();
  frames(49);
  EXPECT_EQ(wallet().currentcoin, 0);
  EXPECT_EQ(texts("CoinDisplay"), (std::vector<std::string>{"0"}));
  EXPECT_FALSE(prefs->has_key(coin_key()));
  frames(1);
  EXPECT_EQ(wallet().currentcoin, 100);
  EXPECT_EQ(prefs->get_string(coin_key(), ""), scrambled("100"));
  frames(1);
  EXPECT_EQ(texts("CoinDisplay"), (std::vector<std::string>{"100"}));
}

TEST_F(WalletTest, StoredBalancesLoadAndShowGrouped) {
  struct Case {
    const char* stored;
    int balance;
    const char* shown;
  };
  for (const Case c : {Case{"4999", 4999, "4,999"}, Case{"0", 0, "0"}, Case{"-35", -35, "-35"},
                       Case{"2147483647", 2147483647, "2,147,483,647"}}) {
    store_balance(c.stored);
    start();
    until_loaded();
    frames(1);
    EXPECT_EQ(wallet().currentcoin, c.balance) << c.stored;
    EXPECT_EQ(texts("CoinDisplay"), (std::vector<std::string>{c.shown})) << c.stored;
  }
}

TEST_F(WalletTest, ACreditShowsItsPopUpUpdatesTheDisplayAndIsStoredAtOnce) {
  start();
  until_loaded();
  wallet().AddCoin(25);
  EXPECT_EQ(wallet().currentcoin, 125);
  EXPECT_EQ(stored_balance(), "125");
  frames(1);
  EXPECT_EQ(texts("CreditAmount"), (std::vector<std::string>{"25"}));
  EXPECT_EQ(texts("CoinDisplay"), (std::vector<std::string>{"125"}));
  // A second credit has a pop-up of its own; each goes 1.5 s after it became active.
  frames(10);
  wallet().AddCoin(1500);
  frames(1);
  EXPECT_EQ(texts("CreditAmount"), (std::vector<std::string>{"25", "1,500"}));
  frames(64);
  EXPECT_EQ(texts("CreditAmount"), (std::vector<std::string>{"1,500"}));
  frames(11);
  EXPECT_EQ(count("GotCoinDisplay"), 0);
  wallet().SpendCoin(1000);
  EXPECT_EQ(stored_balance(), "625");
}

TEST_F(WalletTest, ChangesInTheFirstSecondApplyOnTopOfTheStoredBalance) {
  store_balance("4999");
  start();
  frames(25);  // 0.5 s
  wallet().AddCoin(25);
  // Nothing computed from 0 replaces the stored balance.
  EXPECT_EQ(stored_balance(), "4999");
  wallet().SpendCoin(5);
  // The shop lowers the balance itself and saves.
  wallet().currentcoin -= 10;
  wallet().SaveCoin();
  EXPECT_EQ(stored_balance(), "4999");
  until_loaded();
  EXPECT_EQ(wallet().currentcoin, 5009);
  EXPECT_EQ(stored_balance(), "5009");

  // A new player's early credit lands on the starting balance.
  prefs->delete_all();
  start();
  frames(10);
  wallet().AddCoin(150);
  until_loaded();
  EXPECT_EQ(wallet().currentcoin, 250);
  EXPECT_EQ(stored_balance(), "250");

  // A reset in the first second is the balance from then on; the load adds nothing to it.
  store_balance("4999");
  start();
  frames(10);
  wallet().ResetQuorelCoins();
  wallet().AddCoin(25);
  EXPECT_EQ(stored_balance(), "125");
  frames(45);  // past the load
  EXPECT_EQ(wallet().currentcoin, 125);
  EXPECT_EQ(stored_balance(), "125");
}

TEST_F(WalletTest, AnotherAppUniqueIdLooksForAnotherKey) {
  store_balance("4999");
  add_scene("Other", R"({"objects": [{"name": "Prefs", "components": [{"type": "QuorelPlayerPrefs"}]},
    {"name": "Wallet", "components": [{"type": "QuorelCoins", "appuniqueid": "other"}]}]})");
  start("Other");
  until_loaded();
  EXPECT_EQ(wallet().currentcoin, 100);
  EXPECT_EQ(stored_balance("other"), "100");
  EXPECT_EQ(stored_balance("test"), "4999");
}

TEST_F(WalletTest, AHandEditedBalanceStopsTheLoadAndIsKeptUntilTheNextChange) {
  prefs->set_string(coin_key(), scrambled("12") + "xy");  // decodes to "12x"
  start();
  until_loaded();
  EXPECT_EQ(wallet().currentcoin, 0);
  EXPECT_TRUE(log.contains("InitQuorelCoin: format error: the stored balance \"12x\" is not a 32-bit whole number"));
  EXPECT_EQ(stored_balance(), "12x");
  wallet().AddCoin(25);
  EXPECT_EQ(stored_balance(), "25");
}

// The balance is a 32-bit number: changes stop at the ends of its range, a stored value beyond
// them does not load.
TEST_F(WalletTest, TheBalanceStaysWithinThirtyTwoBits) {
  store_balance("2147483600");
  start();
  until_loaded();
  wallet().AddCoin(100);
  EXPECT_EQ(wallet().currentcoin, 2147483647);
  EXPECT_EQ(stored_balance(), "2147483647");
  wallet().SpendCoin(2147483647);
  wallet().SpendCoin(2147483647);
  wallet().SpendCoin(10);
  EXPECT_EQ(wallet().currentcoin, -2147483647 - 1);
  EXPECT_EQ(stored_balance(), "-2147483648");
  stop();
  store_balance("2147483648");
  start();
  until_loaded();
  EXPECT_EQ(wallet().currentcoin, 0);
  EXPECT_TRUE(
      log.contains("InitQuorelCoin: format error: the stored balance \"2147483648\" is not a 32-bit whole number"));
}

// A credit before the load meets an unreadable balance: it is the next change, so it is kept.
TEST_F(WalletTest, ACreditInTheFirstSecondIsSavedOverAnUnreadableBalance) {
  for (const std::string& stored : {scrambled("1a0"), std::string("not scrambled")}) {
    SCOPED_TRACE(stored);
    prefs->set_string(coin_key(), stored);
    start();
    frames(10);
    wallet().AddCoin(150);
    EXPECT_EQ(prefs->get_string(coin_key(), ""), stored);
    until_loaded();
    EXPECT_EQ(wallet().currentcoin, 150);
    EXPECT_EQ(stored_balance(), "150");
    stop();
  }
}

// A tampered balance is outside text: its log lines are cut, escaped and few, whatever it holds.
TEST_F(WalletTest, AHugeTamperedBalanceIsLoggedInShortPrintableLines) {
  const std::string huge = std::string(2'000'000, '7') + "\x1b]0;pwned\x07";
  const std::string many_parts = scrambled("1") + std::string(100'000, scrambled("1").back());
  for (const std::string& stored : {huge, many_parts}) {
    prefs->set_string(coin_key(), stored);
    log.clear();
    start();
    until_loaded();
    EXPECT_LE(log.entries().size(), 100u);
    for (const LogEntry& e : log.entries()) {
      EXPECT_LE(e.text.size(), 1000u);
      EXPECT_EQ(e.text.find('\x1b'), std::string_view::npos);
    }
    EXPECT_EQ(prefs->get_string(coin_key(), ""), stored);
    stop();
  }
}

TEST_F(WalletTest, ResetGivesTheStartingBalanceAndARewardObjectPaysOnActivation) {
  store_balance("4999");
  start();
  until_loaded();
  wallet().ResetQuorelCoins();
  EXPECT_EQ(wallet().currentcoin, 100);
  EXPECT_EQ(stored_balance(), "100");

  add_scene("Reward", R"({"objects": [{"name": "Reward", "components": [{"type": "GotQuorelCoin"}]}]})");
  engine().load_scene_now("Reward");
  engine().run_safe_point();
  EXPECT_EQ(wallet().currentcoin, 250);
  EXPECT_EQ(stored_balance(), "250");
  frames(1);
  EXPECT_EQ(texts("CreditAmount"), (std::vector<std::string>{"150"}));
}

TEST_F(WalletTest, TheShopButtonOpensTheShopPanelAndItsCloseButtonRemovesIt) {
  start();
  frames(1);
  ASSERT_TRUE(engine().find("CoinShopButton")->get_component<Button>()->click());
  frames(1);
  ASSERT_EQ(count("CoinShop"), 1);
  ASSERT_TRUE(engine().find("CloseCoinshopButton")->get_component<Button>()->click());
  frames(1);
  EXPECT_EQ(count("CoinShop"), 0);
}

}  // namespace
}  // namespace rc::test
