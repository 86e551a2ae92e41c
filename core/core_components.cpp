/*
 * Fills the component registry with the game-state, mission and button components, each added as a
 * C++ type paired with a name. The name is a separate string, so renaming a class does not change
 * it and the two have to be kept in step by hand.
 */
#include "core/core_components.hpp"

#include "core/airplane_chooser.hpp"
#include "core/button_clicks.hpp"
#include "core/button_clicks_alias.hpp"
#include "core/check_point_detection.hpp"
#include "core/checkpoint_ring.hpp"
#include "core/destroy_after_seconds.hpp"
#include "core/enable_after_seconds.hpp"
#include "core/flight_mission.hpp"
#include "core/game_manager.hpp"
#include "core/language_sample_log.hpp"
#include "core/mission_timer.hpp"
#include "core/scene_init.hpp"

namespace rc {

void register_core_components(ComponentRegistry& registry) {
  registry.add<GameManager>("GameManager");
  registry.add<AirplaneChooser>("AirplaneChooser");
  registry.add<SceneInit>("SceneInit");
  registry.add<ButtonClicks>("ButtonClicks");
  // Shares its action with ButtonClicks but is a type of its own, so it needs its own entry.
  registry.add<BClicks>("BClicks");
  registry.add<DestroyAfterSeconds>("DestroyAfterSeconds");
  registry.add<EnableAfterSeconds>("EnableAfterSeconds");
  registry.add<Test>("Test");
  registry.add<FlightMission>("FlightMission");
  registry.add<CheckPointDetection>("CheckPointDetection");
  registry.add<MissionTImer>("MissionTImer");
  registry.add<CheckpointRing>("CheckpointRing");
}

}  // namespace rc
