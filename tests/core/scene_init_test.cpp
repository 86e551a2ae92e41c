// Setting up the flight scene: the mission layout and, in free flight, the airplane.
#include <set>

#include "tests/core/core_fixture.hpp"

namespace rc::test {
namespace {

// Loads the flight scene from a running GameManager and checks which layout and airplane SceneInit
// creates. The constructor starts the menu once, and fly() then sets the mission and airplane on
// the manager before loading Flight, because the set-up reads them during that load. Random
// choices are tested by repeating the load and collecting the results in a set.
class SceneInitTest : public CoreTest {
 protected:
  SceneInitTest() {
    add("Menu", R"({"objects": [{"name": "GM", "components": [{"type": "GameManager"}]}]})", true);
    add("Flight", R"({"objects": [{"name": "Init", "components": [{"type": "SceneInit"}]}]})", true);
    // The three active start points differ in position, so a position identifies one. Hidden is
    // inactive and must not be counted, hence "COUNT: 3" below.
    add("Mission0", R"({"object": {"name": "Layout0", "children": [
          {"name": "S1", "tag": "RunwayStartpoint", "position": [10, 0, 0], "rotation": [0, 90, 0]},
          {"name": "S2", "tag": "RunwayStartpoint", "position": [20, 1, 0], "rotation": [0, 180, 0]},
          {"name": "S3", "tag": "RunwayStartpoint", "position": [30, 2, 5], "rotation": [5, 270, 0]},
          {"name": "Hidden", "tag": "RunwayStartpoint", "active": false, "position": [99, 0, 0]}]}})");
    for (int i = 1; i <= 3; ++i)
      add("Mission" + std::to_string(i), R"({"object": {"name": "Layout)" + std::to_string(i) + R"("}})");
    add("Airplanes/Jet", R"({"object": {"name": "Jet"}})");
    restart().load_scene_now("Menu");
  }
  // Returns null when no airplane of that name was created.
  GameObject* fly(int mission, const std::string& airplane = "Jet") {
    GameManager::instance->currentMission = mission;
    GameManager::instance->currentAirplane = airplane;
    engine().load_scene_now("Flight");
    return engine().find(airplane);
  }
};

TEST_F(SceneInitTest, FreeFlightPlacesTheAirplaneExactlyAtOneStartPointAndEachIsChosen) {
  std::set<std::string> used;
  // If the three points are equally likely, one given point is missed in all 40 loads with a
  // chance of (2/3)^40, about 1 in 10 million.
  for (int i = 0; i < 40; ++i) {
    log.clear();
    GameObject* jet = fly(0);
    ASSERT_NE(jet, nullptr);
    EXPECT_TRUE(log.contains("COUNT: 3"));
    ASSERT_NE(engine().find("Layout0"), nullptr);
    const vec3 p = jet->transform().position();
    for (GameObject* s : engine().find_all_with_tag("RunwayStartpoint")) {
      if (s->transform().position() != p) continue;
      used.insert(s->name());
      // Compares the quaternions by component, so a tiny rounding difference passes.
      const quat d = s->transform().rotation() - jet->transform().rotation();
      EXPECT_LT(glm::length(vec4(d.x, d.y, d.z, d.w)), 1e-6f);
    }
  }
  EXPECT_EQ(used, (std::set<std::string>{"S1", "S2", "S3"}));
}

TEST_F(SceneInitTest, AMissingLayoutIsReplacedByAnEarlierOneBelowTheCurrentNumber) {
  std::set<std::string> played;
  for (int i = 0; i < 40; ++i) {
    // Mission 4 has no layout here. The replacement comes from 1 and 2; Layout3 exists but must
    // not appear.
    fly(4);
    for (const char* l : {"Layout1", "Layout2", "Layout3"})
      if (engine().find(l)) played.insert(l);
  }
  EXPECT_EQ(played, (std::set<std::string>{"Layout1", "Layout2"}));
}

TEST_F(SceneInitTest, AMissionNeverCreatesAnAirplaneFromTheChooser) {
  // Free flight first proves that Jet can be created, so the null from mission 2 is due to the
  // mission.
  fly(0);
  ASSERT_NE(engine().find("Jet"), nullptr);
  EXPECT_EQ(fly(2), nullptr);
  EXPECT_NE(engine().find("Layout2"), nullptr);
  EXPECT_TRUE(engine().find_all_with_tag("RunwayStartpoint").empty());
}

TEST_F(SceneInitTest, MissingContentIsLoggedInsteadOfCrashing) {
  log.clear();
  EXPECT_EQ(fly(0, "Nope"), nullptr);
  EXPECT_TRUE(log.contains("No airplane resource Airplanes/Nope"));
}

}  // namespace
}  // namespace rc::test
