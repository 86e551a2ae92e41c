// The course: checkpoints appearing one by one, and the valid one marked every frame.
#include "core/flight_mission.hpp"

#include "tests/core/mission_fixture.hpp"

namespace rc::test {
namespace {

TEST_F(MissionTest, TenCheckpointsAppearOneEveryTenthOfASecond) {
  add("Mission1", course(10));
  fly(1);
  // The detector counted before the course hid them.
  EXPECT_EQ(detector().totalcp, 10);
  GameObject* fm = engine().find("FlightMission");
  for (const auto& cp : fm->children()) EXPECT_FALSE(cp->active_self()) << cp->name();

  frames(5);  // 0.1 s
  EXPECT_TRUE(fm->child(0)->active_self());
  EXPECT_FALSE(fm->child(1)->active_self());
  frames(44);  // 0.98 s
  EXPECT_TRUE(fm->child(8)->active_self());
  EXPECT_FALSE(fm->child(9)->active_self());
  frames(1);  // 1 s
  EXPECT_TRUE(fm->child(9)->active_self());
}

TEST_F(MissionTest, OnlyTheFirstRemainingCheckpointIsValidHiddenOnesIncluded) {
  add("Mission1", course(3, 100, 5));
  fly(1);
  frames(1);
  GameObject* fm = engine().find("FlightMission");
  EXPECT_FALSE(fm->child(2)->active_self());
  EXPECT_EQ(fm->child(0)->tag(), "Checkpoint");
  EXPECT_EQ(fm->child(1)->tag(), "CheckpointInvalid");
  EXPECT_EQ(fm->child(2)->tag(), "CheckpointInvalid");

  engine().destroy(*fm->child(0));
  frames(2);
  EXPECT_EQ(fm->child(0)->name(), "CP2");
  EXPECT_EQ(fm->child(0)->tag(), "Checkpoint");
  EXPECT_EQ(fm->child(1)->tag(), "CheckpointInvalid");
}

}  // namespace
}  // namespace rc::test
