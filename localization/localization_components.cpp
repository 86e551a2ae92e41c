/*
 * Adds the localization components to the given registry, each under a string equal to its class
 * name; the string is written out separately, so renaming a class does not change it.
 */
#include "localization/localization_components.hpp"

#include "localization/game_language.hpp"
#include "localization/game_language_buttons.hpp"
#include "localization/say.hpp"
#include "localization/say_extra.hpp"
#include "localization/switcher.hpp"

namespace rc {

void register_localization_components(ComponentRegistry& registry) {
  registry.add<GameLanguage>("GameLanguage");
  registry.add<Say>("Say");
  registry.add<SayExtra>("SayExtra");
  registry.add<Switcher>("Switcher");
  registry.add<GameLanguageButtons>("GameLanguageButtons");
}

}  // namespace rc
