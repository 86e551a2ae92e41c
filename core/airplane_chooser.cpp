#include "core/airplane_chooser.hpp"

#include "core/game_manager.hpp"

namespace rc {

void AirplaneChooser::describe(Schema<AirplaneChooser>& s) {
  s.operation("ChooseAirplane", &AirplaneChooser::ChooseAirplane);
}

void AirplaneChooser::ChooseAirplane(std::string aname) {
  engine().log().info(aname);
  if (!GameManager::instance) {
    engine().log().error("No game manager is active; the airplane choice is lost");
    return;
  }
  GameManager::instance->currentAirplane = aname;
  // Free flight lives in memory only: the stored mission number keeps its value.
  GameManager::instance->currentMission = 0;
  engine().load_scene_async("Flight");
}

}  // namespace rc
