#include "economy/quorel_coin_ui.hpp"

#include "economy/coin_text.hpp"
#include "economy/quorel_coins.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void QuorelCoinUI::describe(Schema<QuorelCoinUI>& s) {
  s.field("coindisplay", &QuorelCoinUI::coindisplay).field("coinshop", &QuorelCoinUI::coinshop);
  s.operation("ShowCoinShop", &QuorelCoinUI::ShowCoinShop).operation("OpenScene", &QuorelCoinUI::OpenScene);
}

void QuorelCoinUI::on_activate() {
  if (!coindisplay || !coindisplay->get_component<Text>())
    engine().log().error("QuorelCoinUI on " + object().name() + " has no coindisplay with a Text");
  show_balance();
}

void QuorelCoinUI::update() { show_balance(); }

void QuorelCoinUI::show_balance() {
  Text* text = coindisplay ? coindisplay->get_component<Text>() : nullptr;
  if (!text) return;
  // Without a wallet yet the balance reads 0, as it does in the wallet's first second.
  const int balance = QuorelCoins::cc ? QuorelCoins::cc->currentcoin : 0;
  // The grouping is only worked out again when the balance changed.
  if (shown_once_ && balance == shown_) return;
  write_coin_text(engine(), balance, text->text);
  shown_ = balance;
  shown_once_ = true;
}

void QuorelCoinUI::ShowCoinShop() {
  if (coinshop)
    engine().instantiate(*coinshop.prototype);
  else
    engine().log().error("QuorelCoinUI on " + object().name() + " has no coinshop template");
}

void QuorelCoinUI::OpenScene(std::string sname) { engine().load_scene_async(sname); }

}  // namespace rc
