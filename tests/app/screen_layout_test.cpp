// The UI keeps inside the display's safe area (a phone's notch, simulated by a setting) and the
// controls still answer where they are drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/game.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc::test {
namespace {

TEST(ScreenLayoutGame, AFlightsControlsKeepInsideTheSafeAreaAndAnswerThere) {
  const auto dir = std::filesystem::temp_directory_path() / ("rc_safe_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  GameOptions o;
  o.headless = true;
  o.dev = true;
  o.seed = 5;
  o.prefs_path = (dir / "prefs.sqlite").string();
  o.scene = "Flight";
  o.settings["screen.safe_insets"] = "90 0 0 30";  // a notch on the left, a bar at the bottom
  std::string error;
  auto game = Game::create(o, &error);
  ASSERT_TRUE(game) << error;
  game->log().set_console(false);
  Engine& e = game->engine();
  ASSERT_TRUE(game->start_scene("Flight"));
  game->step_frames(10);

  // The pieces anchored to the canvas (a knob may travel past its own track).
  int shown = 0;
  for (GameObject* obj : ui_draw_order(e)) {
    if (!obj->parent() || !obj->parent()->get_component<Canvas>()) continue;
    const auto* img = obj->get_component<Image>();
    const auto r = screen_rect(*obj);
    if (!img || !img->enabled() || !r || r->size.x <= 0.0f) continue;
    ++shown;
    EXPECT_GE(r->min.x, 90.0f - 0.5f) << obj->name();
    EXPECT_GE(r->min.y, 30.0f - 0.5f) << obj->name();
    EXPECT_LE(r->max().x, 800.0f + 0.5f) << obj->name();
    EXPECT_LE(r->max().y, 480.0f + 0.5f) << obj->name();
  }
  EXPECT_GT(shown, 5);

  // The throttle answers where it is drawn, not where it was without the notch.
  const auto throttle = screen_rect_of(e, "ThrottleControl");
  ASSERT_TRUE(throttle);
  EXPECT_GT(throttle->min.x, 90.0f);
  const GameObject* hit = ui_hit(ui_draw_order(e), throttle->center());
  while (hit && hit->name() != "ThrottleControl") hit = hit->parent();
  EXPECT_TRUE(hit) << "a press at the throttle's centre reaches it";
  game.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rc::test
