/*
 * Registers OpenScene, which hands its scene name straight to the engine's asynchronous load.
 */
#include "core/button_clicks.hpp"

namespace rc {

void ButtonClicks::describe(Schema<ButtonClicks>& s) { s.operation("OpenScene", &ButtonClicks::OpenScene); }

void ButtonClicks::OpenScene(std::string SceneName) { engine().load_scene_async(SceneName); }

}  // namespace rc
