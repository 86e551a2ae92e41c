// Flying a course: counting, progress alerts, the wrong-order pause and completion.
#include "core/check_point_detection.hpp"

#include "tests/core/mission_fixture.hpp"

namespace rc::test {
namespace {

TEST_F(MissionTest, ACourseOfFiveReportsEachCheckpointAndCompletesSilently) {
  add("Mission1", course(5));
  add("Mission2", course(3));
  fly(1);
  EXPECT_EQ(detector().totalcp, 5);
  EXPECT_EQ(detector().cptogo, 5);
  frames(30);  // every checkpoint has appeared

  enter("CP1");
  frames(1);
  EXPECT_EQ(find("CP1"), nullptr);
  EXPECT_EQ(count("beep-correct"), 1);
  EXPECT_EQ(alerts(), (std::vector<std::string>{"Checkpoint 1 of 5 reached."}));

  // The next checkpoint becomes the valid one in the frame after the last was removed.
  for (const char* cp : {"CP2", "CP3", "CP4"}) {
    frames(1);
    enter(cp);
    frames(1);
  }
  EXPECT_EQ(alerts().back(), "Checkpoint 4 of 5 reached.");
  EXPECT_EQ(count("beep-correct"), 4);

  const auto shown = alerts().size();
  frames(1);
  enter("CP5");
  EXPECT_EQ(scene(), "Flight");  // the load is asynchronous
  EXPECT_EQ(alerts().size(), shown);
  EXPECT_EQ(count("beep-correct"), 4);
  frames(2);
  EXPECT_EQ(scene(), "Completed");
  EXPECT_EQ(prefs->get_int("currentMission", -1), 2);
}

TEST_F(MissionTest, TheMissionNumberAdvancesOnlyWhenTheNextLayoutExists) {
  for (int m = 1; m <= 4; ++m) add("Mission" + std::to_string(m), course(1));
  fly(2);
  frames(10);
  enter("CP1");
  frames(2);
  EXPECT_EQ(prefs->get_int("currentMission", -1), 3);

  fly(4);
  frames(10);
  enter("CP1");
  frames(2);
  EXPECT_EQ(scene(), "Completed");
  EXPECT_EQ(prefs->get_int("currentMission", -1), 3);
  EXPECT_EQ(GameManager::instance->currentMission, 4);
}

TEST_F(MissionTest, ANumberBelowOneFliesMissionOneAndNeverStoresTheFreeFlightLayout) {
  // -1 + 1 is 0, whose layout is free flight: storing it left "Play The Mission" with no airplane.
  for (int m = 0; m <= 2; ++m) add("Mission" + std::to_string(m), course(1));
  for (const int m : {-1, INT32_MIN}) {
    SCOPED_TRACE(m);
    fly(m);
    frames(10);
    ASSERT_NE(find("CP1"), nullptr);
    enter("CP1");
    frames(2);
    EXPECT_EQ(scene(), "Completed");
    EXPECT_FALSE(prefs->has_key("currentMission"));
  }
}

TEST_F(MissionTest, AWrongCheckpointAlertsBeepsAndPausesDetectionForThreeSeconds) {
  add("Mission1", course(5));
  fly(1);
  frames(30);
  enter("CP1");
  frames(2);
  ASSERT_EQ(find("CP2")->tag(), "Checkpoint");

  enter("CP3");
  frames(1);
  EXPECT_EQ(alerts().back(), "Invalid Checkpoint! You need to reach the previous Checkpoint.");
  EXPECT_EQ(count("beep-wrong"), 1);
  EXPECT_NE(find("CP3"), nullptr);
  EXPECT_FALSE(detector().canDetect);

  // Not even the valid one counts during the pause, nor does a wrong one alert again.
  const auto shown = alerts().size();
  frames(100);
  enter("CP2");
  enter("CP4");
  frames(1);
  EXPECT_NE(find("CP2"), nullptr);
  EXPECT_EQ(count("beep-wrong"), 1);
  EXPECT_EQ(detector().cptogo, 4);
  EXPECT_LE(alerts().size(), shown);

  frames(50);  // 3 s after the wrong one
  EXPECT_TRUE(detector().canDetect);
  enter("CP2");
  frames(1);
  EXPECT_EQ(find("CP2"), nullptr);
  EXPECT_EQ(alerts().back(), "Checkpoint 2 of 5 reached.");
}

TEST_F(MissionTest, IndonesianProgressJoinsTheTranslatedFragments) {
  prefs->set_string("GameLanguage", "id");
  add("Mission1", course(5));
  fly(1);
  frames(30);
  enter("CP1");
  frames(1);
  EXPECT_EQ(alerts(), (std::vector<std::string>{"Checkpoint 1 dari 5 telah dicapai."}));
}

TEST_F(MissionTest, OtherTagsAreIgnored) {
  add("Mission1", course(2));
  add("Coin", R"({"object": {"name": "Coin", "tag": "QuorelCoin"}})");
  fly(1);
  frames(10);
  detector().on_trigger_enter(*engine().instantiate(*resources.find("Coin")));
  frames(1);
  EXPECT_TRUE(alerts().empty());
  EXPECT_TRUE(detector().canDetect);
  EXPECT_EQ(detector().cptogo, 2);
}

}  // namespace
}  // namespace rc::test
