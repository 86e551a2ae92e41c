// The mission's countdown.
#include "core/mission_timer.hpp"

#include "tests/core/mission_fixture.hpp"

namespace rc::test {
namespace {

TEST_F(MissionTest, ATimerOfOneHundredCountsDownAndLoadsTimesupAtTheHundredthTick) {
  add("Mission1", course(5, 100));
  fly(1);
  EXPECT_EQ(timer_text(), "Complete the mission in 100");
  for (int s = 99; s >= 1; --s) {
    // Fifty frames of 0.02 s make one tick, so the text reads 99 after 50 frames and 1 after 4950.
    frames(50);
    ASSERT_EQ(timer_text(), "Complete the mission in " + std::to_string(s));
  }
  EXPECT_EQ(scene(), "Flight");
  frames(50);
  EXPECT_EQ(timer_text(), "Complete the mission in 0");
  // The text reaches 0 while the flight scene is still active; the scene change shows one frame
  // later.
  frames(1);
  EXPECT_EQ(scene(), "Timesup");
  // Nothing stored changes on a time-out.
  EXPECT_FALSE(prefs->has_key("currentMission"));
}

TEST_F(MissionTest, FreeFlightHasAnEmptyTimerAndNoTimeout) {
  // This layout has no FlightMission object, so no countdown time is given.
  add("Mission0", R"({"object": {"name": "Free"}})");
  fly(0);
  EXPECT_EQ(timer_text(), "");
  // 120 s, longer than the 100 s course above.
  frames(6000);
  EXPECT_EQ(scene(), "Flight");
  EXPECT_EQ(timer_text(), "");
}

TEST_F(MissionTest, TheCountdownIsTranslatedAndWritesFractionsShortest) {
  const std::pair<float, const char*> cases[] = {
      {99.5f, "99.5"}, {0.0f, "0"}, {-1.0f, "-1"}, {100000.0f, "100000"}, {1e6f, "1000000"}};
  // Starting with a longer string exposes any old tail left behind by a write.
  std::string text = "an older, longer text that the countdown writes over";
  for (const auto& [seconds, shown] : cases) {
    MissionTImer::write_countdown_text(seconds, text);
    EXPECT_EQ(text, std::string("Complete the mission in ") + shown);
  }
  // Stored before fly(), which starts a new engine over the same preferences.
  prefs->set_string("GameLanguage", "id");
  add("Mission1", course(2, 42));
  fly(1);
  EXPECT_EQ(timer_text(), "Selesaikan misi dalam 42");
}

}  // namespace
}  // namespace rc::test
