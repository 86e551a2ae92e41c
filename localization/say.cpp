#include "localization/say.hpp"

#include "localization/game_language.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void Say::describe(Schema<Say>& s) { s.field("defaultText", &Say::defaultText); }

void Say::on_activate() {
  currentText = get_component<Text>();
  if (!currentText) engine().log().error("Say on " + object().name() + " has no Text on its object");
}

void Say::update() {
  // Every frame, so into the text's own storage.
  if (currentText) currentText->text.assign(GameLanguage::translated(defaultText));
}

}  // namespace rc
