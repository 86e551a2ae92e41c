// The game's own sounds in a headless game: every button of every screen and panel clicks (and
// the click outlives the scene it loads), the menu's tune loops in the music group, and the
// countdown ticks in its last five seconds only. The menu's play button names its mission.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "app/game.hpp"
#include "core/mission_timer.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "tests/app/headless_game.hpp"

namespace rc {
namespace {

class GameSoundsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("rc_sounds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    game = test::start_headless_game((dir / "prefs.sqlite").string(), false, 3);
    ASSERT_TRUE(game);
  }
  void TearDown() override {
    game.reset();
    std::filesystem::remove_all(dir);
  }
  int count(const char* name) {
    int n = 0;
    game->engine().for_each_object([&](GameObject& o) { n += o.name() == name && o.active_in_hierarchy(); });
    return n;
  }

  std::filesystem::path dir;
  std::unique_ptr<Game> game;
};

TEST_F(GameSoundsTest, ButtonsClickTheMenuTuneLoopsAndTheCountdownTicksInItsLastSeconds) {
  ASSERT_TRUE(game->start_scene("Menu"));
  game->step_frames(2);
  const AudioSource* tune = game->engine().find("MenuTune")->get_component<AudioSource>();
  EXPECT_TRUE(tune->loop);
  EXPECT_EQ(tune->group, "music");
  EXPECT_TRUE(tune->is_playing());

  // The play button names the mission it flies.
  EXPECT_EQ(game->engine().find("PlayMissionButton")->child(0)->get_component<Text>()->text, "Play Mission 1");

  // The click that loads the flight is still heard after the load.
  EXPECT_TRUE(click_button(game->engine(), "PlayMissionButton"));
  game->step_frames(2);
  EXPECT_EQ(game->engine().active_scene(), "Flight");
  EXPECT_EQ(count("button-click"), 1);
  EXPECT_EQ(game->engine().find("button-click")->get_component<AudioSource>()->group, "effects");

  GameObject* timer_object = game->engine().find("MissionTimer");
  ASSERT_TRUE(timer_object);
  MissionTImer& timer = *timer_object->get_component<MissionTImer>();
  int ticks = 0;
  for (const float second : {7.0f, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f, 1.0f, 0.0f}) {
    timer.currentSecond = second;
    game->step_frames(1);
    ticks += count("countdown-tick") > 0;
    game->engine().for_each_object([](GameObject& o) {
      if (o.name() == "countdown-tick") o.set_active(false);
    });
  }
  EXPECT_EQ(ticks, 5);
}

// Every button the player can meet clicks: those of each scene (the flight's pause, camera and
// pause-panel buttons too, shown or not), of the panels made on demand and of the long-lived
// services (the coin bar's "+", the house ad). And no two buttons of a screen share a name
// (scripts and tests press buttons by name), the rows of a list apart.
TEST_F(GameSoundsTest, EveryButtonOfEveryScreenAndPanelClicksAndHasANameOfItsOwn) {
  Engine& e = game->engine();
  std::set<std::string> silent, twice;
  int buttons = 0;
  const auto check = [&](const std::string& where) {
    std::set<std::string> names;
    e.for_each_object([&](GameObject& o) {
      const Button* b = o.get_component<Button>();
      if (!b) return;
      ++buttons;
      if (b->clickSound != "button-click") silent.insert(where + ": " + o.name());
      if (!names.insert(o.name()).second && o.name() != "MissionRow") twice.insert(where + ": " + o.name());
    });
  };
  for (const auto& [scene, prototype] : e.resources().scenes()) {
    ASSERT_TRUE(game->start_scene(scene));
    game->step_frames(2);
    check(scene);
  }
  // The menu's settings panel: its language buttons work under their own names.
  ASSERT_TRUE(game->start_scene("Menu"));
  game->step_frames(2);
  ASSERT_TRUE(click_button(e, "SettingsButton"));
  game->step_frames(1);
  ASSERT_TRUE(click_button(e, "SettingsIndonesianButton"));
  game->step_frames(2);
  EXPECT_EQ(e.find("PlayMissionButton")->child(0)->get_component<Text>()->text, "Jalankan Misi 1");
  ASSERT_TRUE(click_button(e, "SettingsEnglishButton"));
  game->step_frames(2);
  EXPECT_EQ(e.find("PlayMissionButton")->child(0)->get_component<Text>()->text, "Play Mission 1");
  // The panel dims the menu while it is open, and closing it takes the dimming away too.
  const ClickResult covered = click_button(e, "WebsiteButton");
  EXPECT_FALSE(covered);
  EXPECT_NE(covered.why.find("SettingsDim"), std::string::npos) << covered.why;
  ASSERT_TRUE(click_button(e, "SettingsCloseButton"));
  game->step_frames(1);
  EXPECT_TRUE(click_button(e, "MissionsButton"));
  for (const char* panel : {"Economy/CoinShop", "Economy/Alert", "Online/LeaderboardPanel"}) {
    const Prototype* p = e.resources().find(panel);
    ASSERT_NE(p, nullptr) << panel;
    e.instantiate(*p);
    game->step_frames(1);
    check(panel);
  }
  EXPECT_GT(buttons, 60);
  EXPECT_EQ(silent, std::set<std::string>{});
  EXPECT_EQ(twice, std::set<std::string>{});
}

}  // namespace
}  // namespace rc
