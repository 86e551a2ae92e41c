/*
 * Passes CoinToGet to the wallet's AddCoin on activation; without a wallet the reward is only
 * logged.
 */
#include "economy/got_quorel_coin.hpp"

#include "economy/quorel_coins.hpp"

namespace rc {

void GotQuorelCoin::on_activate() {
  if (QuorelCoins::cc)
    QuorelCoins::cc->AddCoin(CoinToGet);
  else
    engine().log().error("GotQuorelCoin found no wallet: " + std::to_string(CoinToGet) + " coins are not credited");
}

}  // namespace rc
