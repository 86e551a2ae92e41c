/*
 * Activation finds the Text and the nearest offer above it, and each update derives the line
 * afresh from price and balance; if either is missing, updates do nothing.
 */
#include "shop/coins_still_needed.hpp"

#include "economy/coin_text.hpp"
#include "economy/quorel_coins.hpp"
#include "localization/extra_words.hpp"
#include "platform/ui/text.hpp"
#include "shop/remove_quorel_ads.hpp"

namespace rc {

void CoinsStillNeeded::describe(Schema<CoinsStillNeeded>&) {}

void CoinsStillNeeded::on_activate() {
  text_ = get_component<Text>();
  for (const GameObject* o = object().parent(); o && !offer_; o = o->parent())
    offer_ = o->get_component<RemoveQuorelAds>();
  if (!text_ || !offer_)
    engine().log().error("CoinsStillNeeded on " + object().name() + " needs a Text on its object and a " +
                         "RemoveQuorelAds on a parent");
}

void CoinsStillNeeded::update() {
  if (!text_ || !offer_) return;
  const QuorelCoins* wallet = QuorelCoins::cc.get();
  // A price of 5000 and 100 coins give 4900. Without a loaded wallet the result is 0, which clears
  // the line just as a reached price does.
  const int missing = wallet && wallet->loaded() ? offer_->RemoveAdsPrice - wallet->currentcoin : 0;
  if (missing <= 0) {
    text_->text.clear();
    return;
  }
  write_coin_text(engine(), missing, amount_);
  text_->set_format("{}{}", ExtraWords::said(label_), amount_);
}

}  // namespace rc
