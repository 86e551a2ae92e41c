// The flight HUD never covers itself: every element a flight can show at once (countdown, ring
// counter and distance, tip, ring arrow wherever it points, coin popup, motor cue, "Paused",
// pads and readouts) keeps the HUD's gap from every other, at a phone's and two desktop sizes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "core/game_manager.hpp"
#include "core/mission_timer.hpp"
#include "guide/checkpoint_pointer.hpp"
#include "localization/game_language.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc::test {
namespace {

constexpr float kHudGap = 4.0f;  // reference units between two HUD elements (docs/ui.md)

struct Placed {
  std::string name;
  UiRect rect;
};

// How far apart two rectangles are: negative when they overlap.
float gap_between(const UiRect& a, const UiRect& b) {
  const float dx = std::max(a.min.x - b.max().x, b.min.x - a.max().x);
  const float dy = std::max(a.min.y - b.max().y, b.min.y - a.max().y);
  return std::max(dx, dy);
}

class HudLayoutTest : public ::testing::TestWithParam<vec2> {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("rc_hud_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    GameOptions o;
    o.headless = true;
    o.dev = true;
    o.seed = 3;
    o.prefs_path = (dir / "prefs.sqlite").string();
    std::string error;
    game = Game::create(o, &error);
    ASSERT_TRUE(game) << error;
    game->log().set_console(false);
  }
  void TearDown() override {
    game.reset();
    std::filesystem::remove_all(dir);
  }

  GameObject& must_find(std::string_view root, std::string_view name) {
    GameObject* r = game->engine().find(root);
    GameObject* o = r ? (r->name() == name ? r : r->find_child(name)) : nullptr;
    EXPECT_TRUE(o) << name;
    return *o;
  }
  UiRect rect_of(std::string_view root, std::string_view name) {
    const auto r = screen_rect(must_find(root, name));
    EXPECT_TRUE(r) << name;
    return r.value_or(UiRect{});
  }

  std::filesystem::path dir;
  std::unique_ptr<Game> game;
};

TEST_P(HudLayoutTest, EveryElementOfAFlightKeepsItsGap) {
  const vec2 screen = GetParam();
  Engine& e = game->engine();
  game->prefs().set_int("currentMission", 1);
  ASSERT_TRUE(game->start_scene("Menu"));
  game->step_frames(2);
  ASSERT_TRUE(GameManager::instance);
  ASSERT_EQ(GameManager::instance->currentMission, 1);
  ASSERT_TRUE(game->start_scene("Flight"));
  e.service<Input>().set_screen_size(screen);
  game->step_frames(10);
  const float scale = std::min(screen.x / 800.0f, screen.y / 480.0f);

  // The first ring, where the player aims from the start, is not under the tip.
  GameObject& tip = must_find("Guide", "TipPanel");
  tip.set_active(true);
  game->step_frames(1);
  const GameObject* ring = e.find_with_tag("Checkpoint");
  const Camera* camera = Camera::enabled_cameras().empty() ? nullptr : Camera::enabled_cameras().front();
  ASSERT_TRUE(ring && camera);
  {
    const auto seen = CheckpointPointer::project(*camera, ring->transform().position(), screen.x / screen.y);
    EXPECT_TRUE(seen.in_front) << "the camera starts behind the airplane, looking ahead";
    const vec2 at = (seen.ndc * 0.5f + 0.5f) * screen;
    EXPECT_FALSE(rect_of("Guide", "TipPanel").contains(at)) << "the tip hides the first ring";
  }

  // Everything at once: the longest tip, a coin popup, the motor cue, the pause title.
  tip.find_child("TipText")->get_component<Text>()->set_text(
      "Push the throttle up and let go: it stays where you leave it.");
  e.instantiate(*e.resources().find("Economy/GotCoinDisplay"));
  game->step_frames(1);
  std::vector<Placed> fixed;
  for (const char* name : {"CoinPanel", "PauseButton", "CockpitButton", "ThrottleControl", "StickControl",
                           "ThrottleLabel", "StickLabel", "ThrottleGauge", "Readouts"})
    fixed.push_back({name, *screen_rect_of(e, name)});
  // The ghost's ahead/behind figure, as a ring shows it.
  must_find("HUD", "GhostDelta").set_active(true);
  game->step_frames(1);
  for (const char* name :
       {"MissionTimer", "RingCounterText", "RingDistance", "MotorCue", "CreditPanel", "TipPanel", "GhostDelta"}) {
    const auto r = screen_rect_of(e, name);
    if (r)
      fixed.push_back({name, *r});
    else
      ADD_FAILURE() << name << " is not shown";
  }
  GameObject& paused = must_find("Guide", "PausePanel");
  paused.set_active(true);
  must_find("Guide", "SettingsPanel").set_active(true);
  game->step_frames(1);
  fixed.push_back({"PausedTitle", *screen_rect_of(e, "PausedTitle")});
  std::vector<Placed> pause_panel;
  for (const char* name : {"ResumeButton", "RestartButton", "MenuButton", "SettingsButton", "SettingsPanel"})
    pause_panel.push_back({name, *screen_rect_of(e, name)});
  paused.set_active(false);

  // Looking back (the look-around pad turned half round): the ring is behind, the arrow shows.
  {
    GameObject* pivot = e.find("PlayerCamParent");
    ASSERT_TRUE(pivot);
    const quat was = pivot->transform().local_rotation;
    pivot->transform().local_rotation = was * glm::angleAxis(3.14159265f, vec3(0, 1, 0));
    game->step_frames(30);
    EXPECT_TRUE(screen_rect_of(e, "RingArrow")) << "no arrow for a ring behind the camera";
    pivot->transform().local_rotation = was;
    game->step_frames(30);
  }

  // The arrow wherever the ring may be: around the camera's view and behind it.
  std::vector<Placed> arrows;
  GameObject* moved = e.find_with_tag("Checkpoint");
  const Transform& view = camera->object().transform();
  for (int i = 0; i < 16; ++i) {
    const float a = float(i) * 6.2831853f / 16.0f;
    for (const float ahead : {-20.0f, 2.0f}) {
      const vec3 local(std::cos(a) * 60.0f, std::sin(a) * 40.0f, ahead);
      moved->transform().set_position(view.position() + view.rotation() * local);
      game->step_frames(1);
      if (const auto r = screen_rect_of(e, "RingArrow")) {
        arrows.push_back({"RingArrow", *r});
        EXPECT_TRUE(UiRect({vec2(0.0f), screen}).contains(r->min) && UiRect({vec2(0.0f), screen}).contains(r->max()))
            << "the arrow is on the screen at " << r->min.x << " " << r->min.y;
      }
    }
  }
  EXPECT_GE(arrows.size(), 24u) << "the arrow shows for rings off the screen";

  const float need = kHudGap * scale - 0.5f;
  const auto check = [&](const Placed& a, const Placed& b) {
    EXPECT_GE(gap_between(a.rect, b.rect), need)
        << a.name << " and " << b.name << " at " << screen.x << "x" << screen.y;
  };
  for (std::size_t i = 0; i < fixed.size(); ++i)
    for (std::size_t j = i + 1; j < fixed.size(); ++j) check(fixed[i], fixed[j]);
  for (const Placed& a : arrows)
    for (const Placed& f : fixed)
      if (f.name != "PausedTitle") check(a, f);
  for (const Placed& b : pause_panel) check(b, fixed.back());
}

// A flight starts behind the airplane: from its first frames the camera sits behind it, above,
// and outside the box of its parts, and looks at it; it never sweeps in from where the scene
// placed the camera.
TEST_F(HudLayoutTest, TheFirstSecondOfAFlightSeesTheAirplaneFromBehind) {
  Engine& e = game->engine();
  for (const int mission : {1, 3}) {
    SCOPED_TRACE("mission " + std::to_string(mission));
    game->prefs().set_int("currentMission", mission);
    ASSERT_TRUE(game->start_scene("Menu"));
    game->step_frames(2);
    ASSERT_TRUE(GameManager::instance);
    GameManager::instance->currentMission = mission;
    ASSERT_TRUE(game->start_scene("Flight"));
    for (int frame = 0; frame < 60; ++frame) {
      game->step_frames(1);
      const GameObject* plane = e.find("PlayerCamParent");
      const GameObject* cam = e.find("OutsideCamera");
      ASSERT_TRUE(cam);
      if (!plane) {
        ASSERT_LT(frame, 2) << "the airplane is made with the scene";
        continue;
      }
      const GameObject& body = *plane->parent();
      const Transform& t = body.transform();
      // The parts' box, in the airplane's own frame, with room for their size.
      vec3 lo(1e9f), hi(-1e9f);
      for (const auto& c : body.children()) {
        const vec3 p = t.point_to_local(c->transform().position());
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
      lo -= vec3(0.8f);
      hi += vec3(0.8f);
      const vec3 at = t.point_to_local(cam->transform().position());
      const bool inside = glm::all(glm::greaterThan(at, lo)) && glm::all(glm::lessThan(at, hi));
      EXPECT_FALSE(inside) << "frame " << frame;
      EXPECT_LT(at.z, -1.5f) << "frame " << frame << ": behind the airplane";
      const vec3 to_plane = glm::normalize(t.position() - cam->transform().position());
      EXPECT_GT(glm::dot(cam->transform().forward(), to_plane), 0.9f) << "frame " << frame << ": looks at it";
    }
  }
}

// While the motor starts (the airplane cannot fly yet) a turning propeller and "Motor starting…"
// show, in the player's language; in the countdown's last 10 s it turns red and pulses.
TEST_F(HudLayoutTest, TheMotorCueShowsWhileTheMotorStartsAndTheLastSecondsWarn) {
  Engine& e = game->engine();
  game->prefs().set_int("currentMission", 1);
  ASSERT_TRUE(game->start_scene("Menu"));
  game->step_frames(2);
  ASSERT_TRUE(GameLanguage::gl);
  GameLanguage::gl->Setlanguage("id");
  ASSERT_TRUE(game->start_scene("Flight"));
  game->step_frames(3);
  ASSERT_TRUE(e.find("MotorCue"));
  EXPECT_EQ(e.find("MotorCueText")->get_component<Text>()->get_text(), "Menyalakan motor…");
  const float blade = e.find("PropellerBlade")->get_component<RectTransform>()->sizeDelta.x;
  game->step_frames(7);
  EXPECT_NE(e.find("PropellerBlade")->get_component<RectTransform>()->sizeDelta.x, blade) << "the propeller turns";
  while (e.time() < 3.2) game->step_frames(1);
  EXPECT_FALSE(e.find("MotorCue")) << "gone once the airplane flies";

  GameObject* timer = e.find("MissionTimer");
  ASSERT_TRUE(timer);
  Text& text = *timer->get_component<Text>();
  const vec4 calm = text.color;
  const float size = text.fontSize;
  timer->get_component<MissionTImer>()->currentSecond = 11.0f;
  game->step_frames(1);
  EXPECT_EQ(text.color, calm);
  EXPECT_EQ(text.fontSize, size);
  timer->get_component<MissionTImer>()->currentSecond = 10.0f;
  float smallest = 1e9f, largest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    game->step_frames(1);
    smallest = std::min(smallest, text.fontSize);
    largest = std::max(largest, text.fontSize);
  }
  EXPECT_GT(text.color.r, 0.9f);
  EXPECT_LT(text.color.g, 0.4f);
  EXPECT_GT(largest, size * 1.1f) << "it pulses";
  EXPECT_LT(smallest, size * 1.05f);
  GameLanguage::gl->Setlanguage("en");
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest, ::testing::Values(vec2(800, 480), vec2(1280, 720), vec2(1920, 1080)));

}  // namespace
}  // namespace rc::test
