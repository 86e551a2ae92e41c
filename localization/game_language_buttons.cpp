/*
 * Hands a button's language code to the active GameLanguage, which stores and selects it; with no
 * service active, it logs an error and changes nothing.
 */
#include "localization/game_language_buttons.hpp"

#include "localization/game_language.hpp"

namespace rc {

void GameLanguageButtons::describe(Schema<GameLanguageButtons>& s) {
  s.operation("SetLang", &GameLanguageButtons::SetLang);
}

void GameLanguageButtons::SetLang(std::string lang) {
  if (!GameLanguage::gl) {
    engine().log().error("No language service is active; the language " + lang + " is not set");
    return;
  }
  GameLanguage::gl->Setlanguage(lang);
}

}  // namespace rc
