/*
 * Handles the coin shop's buttons. The lock on the primary network's ad is a flag on the wallet,
 * adwatched, not on the panel: watchAd() sets it, and its 30-second routine or the next activation
 * clears it. The wallet and both ad controllers are reached through globals that may be null, so
 * they are tested at each use.
 */
#include "shop/coin_buttons.hpp"

#include "ads/primary_ads.hpp"
#include "ads/video_ads.hpp"
#include "economy/quorel_coins.hpp"
#include "localization/game_language.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void CoinButtons::describe(Schema<CoinButtons>& s) {
  s.field("coinshopalert", &CoinButtons::coinshopalert).field("coinshopalerttext", &CoinButtons::coinshopalerttext);
  s.operation("watchAd", &CoinButtons::watchAd)
      .operation("WatchVideoAds", &CoinButtons::WatchVideoAds)
      .operation("ShowCoinshopAlert", &CoinButtons::ShowCoinshopAlert)
      .operation("HideCoinshopAlert", &CoinButtons::HideCoinshopAlert)
      .operation("CloseCoinshop", &CoinButtons::CloseCoinshop);
}

void CoinButtons::on_activate() {
  if (QuorelCoins::cc) QuorelCoins::cc->adwatched = false;
}

void CoinButtons::watchAd() {
  QuorelCoins* wallet = QuorelCoins::cc.get();
  if (wallet && wallet->adwatched) {
    ShowCoinshopAlert(GameLanguage::translate("Ad has been watched. Try again after later..."));
    return;
  }
  if (PrimaryAds::me) PrimaryAds::me->ShowRewardedAd();
  if (wallet) wallet->adwatched = true;
  start_routine(Reenableadbutton());
}

Routine CoinButtons::Reenableadbutton() {
  co_await wait_seconds(30.0f);
  // The wallet is looked up again, since the one watchAd() saw may be gone after the wait.
  if (QuorelCoins::cc) QuorelCoins::cc->adwatched = false;
}

void CoinButtons::WatchVideoAds(int coins) {
  if (!VideoAds::instance) {
    engine().log().error("CoinButtons: no VideoAds in this scene");
    return;
  }
  VideoAds::instance->ShowRewardedAd();
  VideoAds::instance->coinsReward = coins;
}

void CoinButtons::ShowCoinshopAlert(std::string text) {
  if (!coinshopalert) return;
  coinshopalert->set_active(true);
  // The box opens even when there is no Text to write to; only the message is skipped then.
  if (Text* t = coinshopalerttext ? coinshopalerttext->get_component<Text>() : nullptr) t->set_text(std::move(text));
}

void CoinButtons::HideCoinshopAlert() {
  if (coinshopalert) coinshopalert->set_active(false);
}

// Destroys the object that holds this component, so nothing may use the component afterwards.
void CoinButtons::CloseCoinshop() { engine().destroy(object()); }

}  // namespace rc
