/*
 * Builds the flight scene from the game manager's mission number. It picks a layout and creates
 * it, and for mission 0 alone goes on to place the airplane. Start points are looked up after the
 * layout is created, so that points inside it can be found.
 */
#include "core/scene_init.hpp"

#include "core/game_manager.hpp"

namespace rc {

void SceneInit::describe(Schema<SceneInit>&) {}

void SceneInit::on_activate() {
  Engine& e = engine();
  if (!GameManager::instance) {
    e.log().error("The flight scene started without a game manager");
    return;
  }
  GameManager& gm = *GameManager::instance;
  const int m = gm.currentMission;

  int layout = m;
  // A mission above 1 without a layout borrows a randomly drawn earlier one; any other number
  // falls back to Mission1.
  if (!e.resources().find("Mission" + std::to_string(m))) layout = m > 1 ? e.random().range(1, m - 1) : 1;
  const Prototype* proto = e.resources().find("Mission" + std::to_string(layout));
  if (!proto) {
    e.log().error("No mission layout for mission " + std::to_string(m));
    return;
  }
  e.instantiate(*proto);
  // Tests the mission, not the layout: free flight that fell back to Mission1 still gets its
  // airplane.
  if (m != 0) return;

  const std::vector<GameObject*> starts = e.find_all_with_tag("RunwayStartpoint");
  e.log().info("COUNT: " + std::to_string(starts.size()));
  if (starts.empty()) {
    e.log().error("Free flight needs an object tagged RunwayStartpoint");
    return;
  }
  const int index = e.random().range(0, int(starts.size()));
  const Prototype* plane = e.resources().find("Airplanes/" + gm.currentAirplane);
  if (!plane) {
    e.log().error("No airplane resource Airplanes/" + gm.currentAirplane);
    return;
  }
  GameObject* a = e.instantiate(*plane);
  const Transform& sp = starts[std::size_t(index)]->transform();
  a->transform().set_position(sp.position());
  a->transform().set_rotation(sp.rotation());
}

}  // namespace rc
