// Coins in the world, picked up by a body flying through them with real physics, and the
// record of collected coins that removes them again on later loads.
#include "economy/quorel_coins_collector.hpp"
#include "platform/physics/rigidbody.hpp"
#include "tests/economy/economy_fixture.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc::test {
namespace {

class CollectTest : public EconomyTest {
 protected:
  CollectTest() {
    add_scene("Field", R"({"objects": [
      {"name": "Plane", "position": [0, 10, 0], "components": [
        {"type": "Rigidbody", "useGravity": false, "mass": 1}, {"type": "BoxCollider", "size": [1, 0.3, 1.5]},
        {"type": "QuorelCoinsCollector"}],
       "children": [{"name": "Wing", "components": [{"type": "BoxCollider", "size": [2, 0.1, 0.4]}]}]},
      {"template": "Economy/Coin", "name": "CoinA", "position": [0, 10, 20]},
      {"template": "Economy/Coin", "name": "CoinB", "position": [0, 10, 40],
       "components": [{"type": "QuorelCoinCollectible", "recurring": true, "CoinAmount": 10}]},
      {"template": "Economy/Coin", "name": "CoinC", "position": [30, 10, 0]}]})");
  }
  void load_field() {
    engine().load_scene_now("Field");
    engine().run_safe_point();
  }
  // Flies the plane along z at a model airplane's top speed for two seconds.
  void fly() {
    engine().find("Plane")->get_component<Rigidbody>()->set_velocity(vec3(0.0f, 0.0f, 25.0f));
    frames(100);
  }
  std::string present() {
    std::string out;
    for (GameObject* c : engine().find_all_with_tag("QuorelCoin"))
      if (!c->destroyed()) out += (out.empty() ? "" : " ") + c->name();
    return out;
  }
  int balance() { return QuorelCoins::cc->currentcoin; }
};

TEST_F(CollectTest, ACoinIsPaidOnceForGoodARecurringOneOnEveryFlight) {
  start();
  until_loaded();
  load_field();
  EXPECT_EQ(present(), "CoinA-Field CoinB-Field CoinC-Field");
  frames(80);  // past the scan: a fresh installation removes nothing
  EXPECT_EQ(present(), "CoinA-Field CoinB-Field CoinC-Field");
  const int commits = wal_commits(prefs->path());
  fly();
  // A pick-up is one transaction, the collected coin's record with its credit.
  EXPECT_EQ(wal_commits(prefs->path()), commits + 2);
  EXPECT_EQ(balance(), 135);
  EXPECT_EQ(stored_balance(), "135");
  EXPECT_EQ(prefs->get_string("QuorelCoins", ""), ",CoinA-Field");
  EXPECT_EQ(present(), "CoinC-Field");
  frames(1);
  EXPECT_EQ(texts("CreditAmount"), (std::vector<std::string>{"25", "10"}));

  // The next load: the collected coin stays until the scan 1.5 s after the collector woke.
  load_field();
  frames(74);
  EXPECT_EQ(present(), "CoinA-Field CoinB-Field CoinC-Field");
  frames(2);
  EXPECT_EQ(present(), "CoinB-Field CoinC-Field");
  fly();
  EXPECT_EQ(balance(), 145);
  EXPECT_EQ(prefs->get_string("QuorelCoins", ""), ",CoinA-Field");
}

TEST_F(CollectTest, TheScanRemovesEveryCoinWhoseNameOccursInTheRecord) {
  struct Case {
    const char* record;
    const char* left;
  };
  const Case cases[] = {
      {"", "CoinA-Field CoinB-Field CoinC-Field"},
      {",CoinA-Field", "CoinB-Field CoinC-Field"},
      // The same object name in another scene is another coin.
      {",CoinA-Menu,CoinC-Flight", "CoinA-Field CoinB-Field CoinC-Field"},
      // A substring test: a longer name that contains a coin's name removes that coin too.
      {",XCoinC-Field", "CoinA-Field CoinB-Field"},
      // A recurring coin whose name is in the record is removed as well.
      {",CoinB-Field", "CoinA-Field CoinC-Field"},
  };
  for (const Case& c : cases) {
    prefs->set_string("QuorelCoins", c.record);
    start("Field");
    frames(76);
    EXPECT_EQ(present(), c.left) << c.record;
  }
}

}  // namespace
}  // namespace rc::test
