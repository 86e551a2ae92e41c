#include "core/core_components.hpp"

#include "core/airplane_chooser.hpp"
#include "core/b_clicks.hpp"
#include "core/button_clicks.hpp"
#include "core/game_manager.hpp"
#include "core/scene_init.hpp"

namespace rc {

void register_core_components(ComponentRegistry& registry) {
  registry.add<GameManager>("GameManager");
  registry.add<AirplaneChooser>("AirplaneChooser");
  registry.add<SceneInit>("SceneInit");
  registry.add<ButtonClicks>("ButtonClicks");
  registry.add<BClicks>("BClicks");
}

}  // namespace rc
