/*
 * Offers buttons an operation that passes their scene name to the engine's asynchronous load.
 */
#include "core/button_clicks_alias.hpp"

namespace rc {

void BClicks::describe(Schema<BClicks>& s) { s.operation("OpenScene", &BClicks::OpenScene); }

void BClicks::OpenScene(std::string name) { engine().load_scene_async(name); }

}  // namespace rc
