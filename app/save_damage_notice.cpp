#include "app/save_damage_notice.hpp"

#include "alerts/quorel_alert.hpp"
#include "localization/extra_words.hpp"
#include "localization/game_language.hpp"

namespace rc {

std::string SaveDamageNotice::text(int recovered, int held) {
  // Fragment by fragment, the numbers joined in, as the game's other counted texts.
  return ExtraWords::say("Your save file was damaged; ") + std::to_string(recovered) + ExtraWords::say(" of ") +
         std::to_string(held) + ExtraWords::say(" entries were recovered.");
}

bool SaveDamageNotice::show() const {
  if (!QuorelAlert::me || !GameLanguage::gl) return false;
  QuorelAlert::me->Alert(ExtraWords::say("Save file"), text(salvage_.recovered, salvage_.held));
  return true;
}

}  // namespace rc
