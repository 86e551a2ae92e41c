/*
 * Copies the game manager's current alert into a UI text once, on activation; without a text or a
 * manager it logs an error and leaves the display untouched.
 */
#include "alerts/game_alert.hpp"

#include "core/game_manager.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void GameAlert::describe(Schema<GameAlert>& s) { s.field("alertText", &GameAlert::alertText); }

void GameAlert::on_activate() {
  Text* text = alertText ? alertText->get_component<Text>() : nullptr;
  if (!text) {
    engine().log().error("GameAlert on " + object().name() + " has no alertText with a Text");
    return;
  }
  if (!GameManager::instance) {
    engine().log().error("GameAlert found no game manager to read the alert from");
    return;
  }
  // Later changes of currentAlert don't reach this text.
  text->text = GameManager::instance->currentAlert.str();
}

}  // namespace rc
