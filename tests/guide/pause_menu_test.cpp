// The flight's pause: it stops the airplane, the countdown and the tips through the time scale,
// resumes where it was, restarts the same mission and leaves for the menu; escape and a lost
// window focus pause too.
#include "platform/input/input.hpp"
#include "tests/guide/guide_fixture.hpp"

namespace rc::test {
namespace {

// The test flies on the autopilot that start() turns on by default, so the airplane would keep
// moving if the pause let any game time through.
TEST_F(GuideTest, PauseAtTenSecondsForFiveLeavesTimerAndAirplaneAsTheyWereAndResumeGoesOn) {
  start(1);
  click("PlayMissionButton");
  seconds(10);
  ASSERT_EQ(engine().active_scene(), "Flight");
  ASSERT_FALSE(shown("PausePanel"));
  click("PauseButton");
  // The values to compare are read one frame after the click, once the panel is up and the time
  // scale is 0. Read before that frame, they could still change.
  game->step_frames(1);
  const float timer = seconds_left();
  const vec3 at = airplane_position();
  const float throttle = RCToy::instance->currentThrottle;
  const double game_time = engine().time();
  EXPECT_TRUE(shown("PausePanel"));
  EXPECT_EQ(engine().time_scale(), 0.0f);

  // step_frames counts frames, not game time, so these 250 frames run even at time scale 0. The
  // comparisons below are exact on purpose: a single tick reaching the countdown or the flight
  // would fail them.
  seconds(5);
  EXPECT_EQ(seconds_left(), timer);
  EXPECT_EQ(airplane_position(), at);
  EXPECT_EQ(RCToy::instance->currentThrottle, throttle);
  EXPECT_EQ(engine().time(), game_time);

  click("ResumeButton");
  seconds(2);
  EXPECT_FALSE(shown("PausePanel"));
  EXPECT_EQ(engine().time_scale(), 1.0f);
  EXPECT_LT(seconds_left(), timer);
  EXPECT_GT(glm::length(airplane_position() - at), 1.0f);
}

// Each key press is followed by one frame, in which the pause takes effect or ends.
TEST_F(GuideTest, EscapeTogglesThePauseAndALostFocusPauses) {
  start(1);
  click("PlayMissionButton");
  seconds(4);
  Input& input = game->input();
  input.press_key(UiKey::Escape);
  game->step_frames(1);
  EXPECT_TRUE(shown("PausePanel"));
  input.press_key(UiKey::Escape);
  game->step_frames(1);
  EXPECT_FALSE(shown("PausePanel"));
  EXPECT_EQ(engine().time_scale(), 1.0f);

  // The flight is running again here, so the panel that follows can only come from the lost focus.
  input.lose_focus();
  game->step_frames(1);
  EXPECT_TRUE(shown("PausePanel"));
  EXPECT_EQ(engine().time_scale(), 0.0f);
  // The settings open inside the panel.
  EXPECT_FALSE(shown("SettingsPanel"));
  click("SettingsButton");
  game->step_frames(1);
  EXPECT_TRUE(shown("SettingsPanel"));
}

// Mission 2 is stored and flown, so a restart that fell back to the first mission would show up.
TEST_F(GuideTest, RestartFliesTheSameMissionAgainAndMenuLeavesUnpaused) {
  start(2);
  click("PlayMissionButton");
  seconds(12);
  ASSERT_TRUE(shown("Mission2"));
  click("PauseButton");
  game->step_frames(1);
  click("RestartButton");
  game->step_frames(2);
  EXPECT_EQ(engine().active_scene(), "Flight");
  EXPECT_EQ(engine().scene_loads().back().name, "Flight");
  EXPECT_TRUE(shown("Mission2"));
  // Twelve seconds had been flown, so a full 80 proves the countdown began anew. The exact
  // comparison holds only because just two frames have passed since the click; stepping longer
  // here would let the countdown run.
  EXPECT_EQ(seconds_left(), 80.0f);  // the course's whole countdown again
  EXPECT_EQ(engine().time_scale(), 1.0f);
  EXPECT_FALSE(shown("PausePanel"));

  click("PauseButton");
  game->step_frames(1);
  click("MenuButton");
  game->step_frames(2);
  EXPECT_EQ(engine().active_scene(), "Menu");
  EXPECT_EQ(engine().time_scale(), 1.0f);
  // Leaving changed nothing stored.
  EXPECT_EQ(prefs().get_int("currentMission", -1), 2);
}

// The scene is loaded directly, through neither Resume nor the panel's menu button, so the time
// scale must return to 1 just because the flight scene goes away. Otherwise the menu would stand
// still at 0.
TEST_F(GuideTest, AFlightSceneLeftWhilePausedLeavesTheGameRunning) {
  start(1);
  click("PlayMissionButton");
  seconds(4);
  click("PauseButton");
  game->step_frames(1);
  engine().load_scene_async("Menu");
  seconds(0.2);
  EXPECT_EQ(engine().active_scene(), "Menu");
  EXPECT_EQ(engine().time_scale(), 1.0f);
}

}  // namespace
}  // namespace rc::test
