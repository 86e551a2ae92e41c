/*
 * Compares the current mission and language with the pair last written and rebuilds the button's
 * text only on a difference, falling back to mission 1 and "en" when their owners do not exist.
 */
#include "guide/play_mission_label.hpp"

#include "core/game_manager.hpp"
#include "localization/extra_words.hpp"
#include "localization/game_language.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void PlayMissionLabel::update() {
  const GameManager* game = GameManager::instance.get();
  const GameLanguage* lang = GameLanguage::gl.get();
  const int mission = game ? game->currentMission : 1;
  const std::string language = lang ? lang->currentLanguage : "en";
  if (mission == mission_ && language == language_) return;
  mission_ = mission;
  language_ = language;
  if (Text* t = get_component<Text>()) t->set_text(ExtraWords::say("Play Mission ") + std::to_string(mission));
}

}  // namespace rc
