// Result screens with the flight's figures and the mission's best time, the mission list in the
// menu (replays never lower the stored progress), and the final screen after the last mission.
#include "core/mission_layouts.hpp"
#include "platform/physics/rigidbody.hpp"
#include "tests/guide/guide_fixture.hpp"

namespace rc::test {
namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(GuideTest, ACompletedMissionShowsItsFiguresAndKeepsItsBestTime) {
  start(1);
  click("PlayMissionButton");
  ASSERT_TRUE(run_until_scene("Completed"));
  game->step_frames(1);
  const std::string figures = text_of("ResultDetails");
  EXPECT_TRUE(has(figures, "Mission 1\n")) << figures;
  EXPECT_TRUE(has(figures, "Time used: ")) << figures;
  EXPECT_TRUE(has(figures, "Rings reached: 5 / 5")) << figures;
  EXPECT_TRUE(shown("RecordText")) << "the first completion is a record";
  // The record swells and settles back to its own size.
  const Text& record = *engine().find("RecordText")->get_component<Text>();
  const float swollen = record.fontSize;
  seconds(1.5);
  EXPECT_GT(swollen, record.fontSize * 1.3f);
  const int best_ms = prefs().get_int("bestTime1", -1);
  EXPECT_GT(best_ms, 10000);
  EXPECT_TRUE(has(figures, "Best time: ")) << figures;
  EXPECT_TRUE(shown("PlayMissionButton")) << "a next mission follows";
  EXPECT_FALSE(shown("FinalPanel"));
  EXPECT_EQ(text_of("PlayMissionButton"), "Next Mission");

  // Flown again from the list: the same flight is no record, and the progress stays at 2.
  start(prefs().get_int("currentMission", -1));
  click("MissionsButton");
  game->step_frames(1);
  click("Mission1Row");
  ASSERT_TRUE(run_until_scene("Completed"));
  game->step_frames(1);
  EXPECT_FALSE(shown("RecordText"));
  EXPECT_LE(prefs().get_int("bestTime1", -1), best_ms);
  EXPECT_EQ(prefs().get_int("currentMission", -1), 2);
}

TEST_F(GuideTest, TheMissionListOpensMissionsUpToTheCurrentOneAndShowsTheRestLocked) {
  start(3);
  prefs().set_int("bestTime2", 41300);
  click("MissionsButton");
  game->step_frames(1);
  struct Row {
    const char* name;
    bool open;
    const char* text;
  };
  for (const Row& r : {Row{"Mission1Row", true, "Mission 1"}, Row{"Mission2Row", true, "Best time: 41.3 s"},
                       Row{"Mission3Row", true, "Mission 3"}, Row{"Mission4Row", false, "Locked"},
                       Row{"Mission6Row", false, "Locked"}}) {
    SCOPED_TRACE(r.name);
    GameObject* row = engine().find(r.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->get_component<Button>()->interactable, r.open);
    EXPECT_TRUE(has(text_of(r.name), r.text)) << text_of(r.name);
  }
  // A locked row does nothing.
  EXPECT_FALSE(click_button(engine(), "Mission4Row"));
  click("Mission2Row");
  seconds(0.2);
  EXPECT_EQ(engine().active_scene(), "Flight");
  EXPECT_TRUE(shown("Mission2"));
  EXPECT_EQ(prefs().get_int("currentMission", -1), 3);
}

TEST_F(GuideTest, AfterTheLastMissionTheFinalScreenOffersEveryMissionAgain) {
  const int last = mission_count(start().engine().resources());
  start(last);
  for (int m = 1; m < last; ++m) prefs().set_int("bestTime" + std::to_string(m), 40000 + m * 100);
  click("PlayMissionButton");
  ASSERT_TRUE(run_until_scene("Completed"));
  game->step_frames(1);
  EXPECT_TRUE(shown("FinalPanel"));
  // The run's summary: this flight and its record, the sum of the best times, the reward.
  int total_ms = 0;
  for (int m = 1; m <= last; ++m) total_ms += prefs().get_int("bestTime" + std::to_string(m), -1);
  char total[32];
  std::snprintf(total, sizeof total, "Total of best times: %.1f s", total_ms / 1000.0);
  const std::string summary = text_of("FinalSummary");
  EXPECT_TRUE(has(summary, "Mission " + std::to_string(last) + ": ")) << summary;
  EXPECT_TRUE(has(summary, "Best time: ")) << summary;
  EXPECT_TRUE(has(summary, "New record!")) << summary;
  EXPECT_TRUE(has(summary, total)) << summary;
  EXPECT_TRUE(has(summary, "Coins earned: +150")) << summary;
  EXPECT_EQ(engine().find("Confetti")->children().size(), 70u) << "a celebration falls over the screen";
  EXPECT_FALSE(shown("PlayMissionButton"));
  EXPECT_EQ(text_of("FinalTitle"), "All missions done!");
  for (int m = 1; m <= last; ++m)
    EXPECT_TRUE(engine().find("Mission" + std::to_string(m) + "Row")->get_component<Button>()->interactable) << m;
  click("Mission3Row");
  seconds(0.2);
  EXPECT_TRUE(shown("Mission3"));
}

TEST_F(GuideTest, TimeUpAndCrashShowWhatWasLeftAndReached) {
  // Never touching the controls, the airplane waits on the runway until the time is up.
  start(1, false);
  click("PlayMissionButton");
  ASSERT_TRUE(run_until_scene("Timesup", 90));
  game->step_frames(1);
  std::string figures = text_of("ResultDetails");
  EXPECT_TRUE(has(figures, "Mission 1\nTime left: 0 s\nRings reached: 0 / 5\nNo best time yet")) << figures;

  // Flown into the ground beside the runway after a few rings: the crash keeps the seconds left.
  start(2, true);
  click("PlayMissionButton");
  for (int i = 0; i < 60 * 50 && airplane_position().x < 20.0f; ++i) game->step_frames(1);
  ASSERT_EQ(engine().active_scene(), "Flight");
  for (int i = 0; i < 5 * 50 && engine().active_scene() == "Flight"; ++i) {
    RCToy::instance->m_Body->set_velocity(vec3(0.0f, -20.0f, 0.0f));
    game->step_frames(1);
  }
  ASSERT_EQ(engine().active_scene(), "Crashed");
  game->step_frames(1);
  figures = text_of("ResultDetails");
  EXPECT_TRUE(has(figures, "Mission 2\nTime left: ")) << figures;
  EXPECT_FALSE(has(figures, "Time left: 0 s")) << figures;
  EXPECT_TRUE(has(figures, "Rings reached: 4 / 6")) << figures;
  EXPECT_TRUE(shown("CrashFlash"));
}

}  // namespace
}  // namespace rc::test
