#pragma once
// A whole headless game over a fresh preference file, started at the menu, for the tests of
// the player's way around the game: pause, results, the mission list, the tips.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game.hpp"
#include "core/mission_timer.hpp"
#include "flight/rc_toy.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "tests/app/headless_game.hpp"
#include "tests/support/temp_dir.hpp"

namespace rc::test {

class GuideTest : public ::testing::Test {
 protected:
  // A new start of the game at the menu, with the stored mission number `mission`.
  Game& start(int mission = 1, bool autopilot = true) {
    game.reset();
    game = start_headless_game((dir / "prefs.sqlite").string(), autopilot, 1);
    game->prefs().set_int("currentMission", mission);
    EXPECT_TRUE(game->start_scene("Menu"));
    game->engine().run_safe_point();
    game->step_frames(2);
    return *game;
  }
  Engine& engine() { return game->engine(); }
  PrefStore& prefs() { return game->prefs(); }
  void seconds(double s) { game->step_frames(int(s * 50.0 + 0.5)); }
  void click(const std::string& name) { ASSERT_TRUE(click_button(engine(), name)) << name; }
  // Runs until the active scene is `scene` (at most `limit` seconds); false when it never came.
  bool run_until_scene(const std::string& scene, double limit = 200.0) {
    for (int i = 0; i < int(limit * 50.0) && engine().active_scene() != scene; ++i) game->step_frames(1);
    return engine().active_scene() == scene;
  }
  std::string text_of(const std::string& name) {
    GameObject* o = engine().find(name);
    Text* t = o ? o->get_component_in_children<Text>() : nullptr;
    return t ? t->get_text() : "<none>";
  }
  bool shown(const std::string& name) { return engine().find(name) != nullptr; }
  float seconds_left() {
    GameObject* t = engine().find("MissionTimer");
    return t ? t->get_component<MissionTImer>()->currentSecond : -1.0f;
  }
  vec3 airplane_position() {
    return RCToy::instance ? RCToy::instance->object().transform().position() : vec3(-999.0f);
  }

  TempDir temp{"rc_guide"};
  const std::filesystem::path dir = temp.path();
  std::unique_ptr<Game> game;
};

}  // namespace rc::test
