// The scripted pilot: which way it moves the controls, and that it flies through them alone.
#include "app/autopilot.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "app/game.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_events.hpp"
#include "tests/app/headless_game.hpp"

namespace rc::test {
namespace {

// Checks the steering function alone on a table of positions and attitudes, then the pilot inside
// a headless game. In the game the pilot works through two pointer fingers that hold the on-screen
// controls, so the tests ask the UI who holds what and the input whether a finger is down. Games
// start at the menu and go on to the flight from there, and frames must be stepped before the
// pilot's presses or releases can be seen.
TEST(SteerTowards, EachControlMovesTheWayThatClosesTheError) {
  const vec3 at(0.0f, 10.0f, 0.0f);
  const quat level = quat_identity();  // nose along +z, wings level
  struct Case {
    const char* what;
    vec3 target;
    quat rotation;
    float yaw, pitch, roll;  // expected signs: -1, 0 or 1
  };
  // With the airplane at height 10, "above" is 15 higher and expects a negative pitch, so negative
  // raises the nose. A target behind still gives a yaw to the nearer side, and a positive roll
  // lowers a raised right wing.
  const Case cases[] = {
      {"ahead", vec3(0, 10, 50), level, 0, 0, 0},
      {"to the right", vec3(30, 10, 50), level, 1, 0, 0},
      {"to the left", vec3(-30, 10, 50), level, -1, 0, 0},
      {"behind, to the right", vec3(5, 10, -50), level, 1, 0, 0},
      {"above", vec3(0, 25, 50), level, 0, -1, 0},
      {"below", vec3(0, 2, 50), level, 0, 1, 0},
      {"right wing raised", vec3(0, 10, 50), euler_to_quat(vec3(0, 0, 20)), 0, 0, 1},
      {"right wing lowered", vec3(0, 10, 50), euler_to_quat(vec3(0, 0, -20)), 0, 0, -1},
  };
  // Anything under 0.0001 counts as zero, so rounding in the rotation math does not turn into a
  // direction.
  const auto sign = [](float v) { return std::abs(v) < 1e-4f ? 0.0f : (v > 0 ? 1.0f : -1.0f); };
  for (const Case& c : cases) {
    const PilotCommand cmd = steer_towards(at, c.rotation, c.target);
    EXPECT_EQ(sign(cmd.yaw), c.yaw) << c.what;
    EXPECT_EQ(sign(cmd.pitch), c.pitch) << c.what;
    EXPECT_EQ(sign(cmd.roll), c.roll) << c.what;
    for (float v : {cmd.yaw, cmd.pitch, cmd.roll}) EXPECT_LE(std::abs(v), 1.0f) << c.what;
  }
}

TEST(AutopilotInGame, HoldsBothControlsWhileFlyingAndLetsGoAfterwards) {
  const auto dir = std::filesystem::temp_directory_path() / ("rc_pilot_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A new random seed each time: taking hold of the controls must not depend on where the flight
  // starts.
  auto game = start_headless_game((dir / "prefs.sqlite").string(), true, std::random_device{}());
  ASSERT_TRUE(game);
  Engine& e = game->engine();
  ASSERT_TRUE(game->start_scene("Menu"));
  e.run_safe_point();
  ASSERT_TRUE(e.load_scene_now("Flight"));
  e.run_safe_point();
  // Gives the pilot a few frames to find both controls and press them.
  game->step_frames(5);

  UiEvents* ui = e.find_service<UiEvents>();
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(ui->holder(Autopilot::kThrottleFinger), nullptr);
  EXPECT_EQ(ui->holder(Autopilot::kThrottleFinger)->name(), "ThrottleControl");
  ASSERT_NE(ui->holder(Autopilot::kStickFinger), nullptr);
  EXPECT_EQ(ui->holder(Autopilot::kStickFinger)->name(), "StickControl");
  // No key or axis is touched: the pilot has only the fingers a player has.
  EXPECT_EQ(game->input().axis("Horizontal"), 0.0f);
  EXPECT_EQ(game->input().axis("Vertical"), 0.0f);

  ASSERT_TRUE(game->start_scene("Menu"));
  e.run_safe_point();
  game->step_frames(2);
  // No position means that the finger has been lifted, not merely that it holds nothing.
  EXPECT_FALSE(game->input().pointer_position(Autopilot::kThrottleFinger));
  EXPECT_FALSE(game->input().pointer_position(Autopilot::kStickFinger));

  // The game goes first, so that its prefs file is no longer in use when the directory is deleted.
  game.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rc::test

namespace rc::test {
namespace {

TEST(AutopilotInGame, CirclesEveryAirplaneInFreeFlightWithoutCrashing) {
  const auto dir = std::filesystem::temp_directory_path() / ("rc_pilot_free_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const char* airplane : {"Trainer", "Sport", "Racer"}) {
    SCOPED_TRACE(airplane);
    // A fixed seed makes each flight repeatable. The game lives inside the loop, so each airplane
    // gets a fresh one, though all three share the prefs file.
    auto game = start_headless_game((dir / "prefs.sqlite").string(), true, 5);
    ASSERT_TRUE(game);
    Engine& e = game->engine();
    ASSERT_TRUE(game->start_scene("Menu"));
    e.run_safe_point();
    ASSERT_TRUE(click_button(e, "FreeFlightButton"));
    // The airplane buttons belong to the next screen, which needs these frames to appear before
    // one can be clicked.
    game->step_frames(3);
    ASSERT_TRUE(click_button(e, airplane));
    // 120 seconds at 50 frames a second, 6000 frames in all.
    game->step_frames(120 * 50);
    EXPECT_EQ(e.active_scene(), "Flight");
    GameObject* plane = e.find(airplane);
    ASSERT_NE(plane, nullptr);
    // Still being in "Flight" is not enough: the height shows that the airplane is airborne and
    // not standing on the ground.
    EXPECT_GT(plane->transform().position().y, 15.0f);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rc::test
