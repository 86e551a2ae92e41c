/*
 * Picks one of two scene variants once, on activation; without a language service it picks enel,
 * and if either reference is unset it logs an error and leaves both as they were.
 */
#include "localization/switcher.hpp"

#include "localization/game_language.hpp"

namespace rc {

void Switcher::describe(Schema<Switcher>& s) {
  s.field("idel", &Switcher::idel);
  s.field("enel", &Switcher::enel);
}

void Switcher::on_activate() {
  if (!idel || !enel) {
    engine().log().error("Switcher on " + object().name() + " needs both idel and enel");
    return;
  }
  idel->set_active(false);
  enel->set_active(false);
  const bool indonesian = GameLanguage::gl && GameLanguage::gl->currentLanguage == "id";
  (indonesian ? idel : enel)->set_active(true);
}

}  // namespace rc
