/*
 * Shows the wallet's currentearnedcoin in a Text and destroys its own object after a wait. The
 * wallet sets that amount before it creates the pop-up, so reading it at activation gives the
 * credit just made.
 */
#include "economy/got_coin_display.hpp"

#include "economy/coin_text.hpp"
#include "economy/quorel_coins.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void GotCoinDisplay::describe(Schema<GotCoinDisplay>& s) { s.field("cointext", &GotCoinDisplay::cointext); }

void GotCoinDisplay::on_activate() {
  Text* text = cointext ? cointext->get_component<Text>() : nullptr;
  if (!text)
    engine().log().error("GotCoinDisplay on " + object().name() + " has no cointext with a Text");
  else
    write_coin_text(engine(), QuorelCoins::cc ? QuorelCoins::cc->currentearnedcoin : 0, text->text);
  // Started even when the Text is absent, so a pop-up that could not be filled still goes away.
  start_routine(DestroyCD(1.5f));
}

Routine GotCoinDisplay::DestroyCD(float wait) {
  co_await wait_seconds(wait);
  engine().destroy(object());
}

}  // namespace rc
