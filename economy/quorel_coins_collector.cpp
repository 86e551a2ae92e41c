#include "economy/quorel_coins_collector.hpp"

#include "economy/quorel_coin_collectible.hpp"
#include "economy/quorel_coins.hpp"
#include "platform/prefs/pref_store.hpp"

namespace rc {

namespace {
constexpr const char* kRecordKey = "QuorelCoins";
constexpr const char* kCoinTag = "QuorelCoin";
}  // namespace

void QuorelCoinsCollector::on_activate() {
  start_routine(ScanCoins());
  CollectedCoinsString = engine().service<PrefStore>().get_string(kRecordKey, "");
}

Routine QuorelCoinsCollector::ScanCoins() {
  // By then every coin that came with the scene carries its qualified name.
  co_await wait_seconds(1.5f);
  engine().for_each_with_tag(kCoinTag, [this](GameObject& coin) {
    if (CollectedCoinsString.find(coin.name()) != std::string::npos) engine().destroy(coin);
  });
}

void QuorelCoinsCollector::on_trigger_enter(GameObject& other) {
  // A coin taken earlier in this step by another of the airplane's colliders pays once.
  if (!other.compare_tag(kCoinTag) || other.destroyed()) return;
  QuorelCoinCollectible* coin = other.get_component<QuorelCoinCollectible>();
  if (!coin) {
    engine().log().error("The coin " + other.name() + " has no QuorelCoinCollectible");
    return;
  }
  // The credit and the record land together: a kill between them would pay the coin again.
  PrefTransaction pickup = engine().service<PrefStore>().transaction();
  if (QuorelCoins::cc)
    QuorelCoins::cc->AddCoin(coin->CoinAmount);
  else
    engine().log().error("No wallet: the coin " + other.name() + " is not credited");
  if (!coin->recurring) {
    CollectedCoinsString += "," + other.name();
    engine().service<PrefStore>().set_string(kRecordKey, CollectedCoinsString);
  }
  engine().destroy(other);
}

}  // namespace rc
