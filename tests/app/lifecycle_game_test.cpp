// A phone sends the game to the background (a call, the home button, a full-screen ad) and brings
// it back: the flight pauses on its pause panel, the motor falls silent and the save is on the
// disk before the game is gone; on the way back the sound plays on and the pause panel shows.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "ads/primary_ads.hpp"
#include "app/game.hpp"
#include "flight/rc_toy.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_events.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

class LifecycleGame : public ::testing::Test {
 protected:
  LifecycleGame() { fs::create_directories(dir); }
  ~LifecycleGame() override {
    game.reset();
    fs::remove_all(dir);
  }

  void start(bool headless) {
    GameOptions o;
    o.headless = headless;
    o.dev = true;
    o.seed = 11;
    o.vsync = false;
    o.prefs_path = (dir / "prefs.sqlite").string();
    // Other windows on the test display take the focus; only the lifecycle pauses here.
    o.settings["pause.on_focus_loss"] = "0";
    std::string error;
    game = Game::create(o, &error);
    ASSERT_TRUE(game) << error;
    game->log().set_console(false);
    ASSERT_TRUE(game->start_scene("Flight"));
    game->step_frames(5);
    ASSERT_TRUE(RCToy::instance);
    ASSERT_TRUE(motor());
    ASSERT_EQ(motor()->clip, "motor-loop");
  }
  // The airplane's motor loop.
  AudioSource* motor() const { return RCToy::instance->object().get_component_in_children<AudioSource>(); }
  bool shown(std::string_view name) const {
    const GameObject* o = game->engine().find(name);
    return o && o->active_in_hierarchy();
  }
  // The entries in the save file, read as another program would.
  int entries_on_disk() const {
    sqlite3* db = nullptr;
    int n = -1;
    if (sqlite3_open_v2((dir / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* q = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &q, nullptr) ==
              SQLITE_OK &&
          sqlite3_step(q) == SQLITE_ROW)
        n = sqlite3_column_int(q, 0);
      sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return n;
  }

  fs::path dir = fs::temp_directory_path() / ("rc_lifecycle_" + std::to_string(::getpid()));
  std::unique_ptr<Game> game;
};

TEST_F(LifecycleGame, TheBackgroundPausesTheFlightStopsTheMotorAndSavesAndTheWayBackShowsThePause) {
  start(true);
  Engine& e = game->engine();
  EXPECT_TRUE(motor()->is_playing());
  EXPECT_FALSE(shown("PausePanel"));

  game->lifecycle().enter_background();
  EXPECT_FALSE(motor()->is_playing()) << "the motor stops as the game goes";
  EXPECT_GT(entries_on_disk(), 0) << "the save file is made and on the disk";
  game->step_frames(1);
  EXPECT_TRUE(shown("PausePanel"));
  const double held = e.time();
  game->step_frames(20);
  EXPECT_EQ(e.time(), held) << "no game time passes in the background";

  game->lifecycle().enter_foreground();
  EXPECT_TRUE(motor()->is_playing()) << "the sound plays on";
  game->step_frames(5);
  EXPECT_TRUE(shown("PausePanel")) << "the player comes back to the pause panel";
  EXPECT_EQ(e.time(), held);
  // A second trip while paused: the panel stays, and Resume lets the flight go on.
  game->lifecycle().enter_background();
  game->lifecycle().enter_foreground();
  game->step_frames(2);
  EXPECT_TRUE(shown("PausePanel"));
  ASSERT_TRUE(click_button(e, "ResumeButton"));
  game->step_frames(5);
  EXPECT_FALSE(shown("PausePanel"));
  EXPECT_GT(e.time(), held);
}

// A full-screen ad of the primary network sends the game to the background as a phone does:
// game time stands still while it shows, its countdown runs on in unscaled time and its reward
// comes as before; the flight comes back paused.
TEST_F(LifecycleGame, AFullScreenAdHoldsTheGameInTheBackgroundUntilItCloses) {
  start(true);
  Engine& e = game->engine();
  game->step_frames(75);  // the rewarded ad loads in a second of unscaled time
  ASSERT_TRUE(PrimaryAds::me);
  PrimaryAds::me->ShowRewardedAd();
  game->step_frames(3);
  ASSERT_TRUE(shown("AdCloseButton"));
  EXPECT_TRUE(game->lifecycle().in_background());
  EXPECT_FALSE(motor()->is_playing());
  const double held = e.time(), unscaled = e.unscaled_time();
  game->step_frames(300);  // past the ad's 5 s countdown
  EXPECT_EQ(e.time(), held);
  EXPECT_NEAR(e.unscaled_time() - unscaled, 6.0, 0.05);
  ASSERT_TRUE(click_button(e, "AdCloseButton"));
  game->step_frames(3);
  EXPECT_FALSE(game->lifecycle().in_background());
  EXPECT_TRUE(motor()->is_playing());
  EXPECT_TRUE(shown("PausePanel"));
}

// In a window the same comes from SDL's own events.
TEST_F(LifecycleGame, InAWindowSdlsLifecycleEventsPauseAndResumeTheGame) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; the test script runs this under Xvfb";
  start(false);
  ASSERT_TRUE(game->windowed());
  SDL_Event ev{};
  ev.type = SDL_APP_WILLENTERBACKGROUND;
  SDL_PushEvent(&ev);
  game->step_frames(2);
  EXPECT_TRUE(game->lifecycle().in_background());
  EXPECT_FALSE(motor()->is_playing());
  EXPECT_TRUE(shown("PausePanel"));
  ev.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&ev);
  game->step_frames(2);
  EXPECT_FALSE(game->lifecycle().in_background());
  EXPECT_TRUE(motor()->is_playing());
  EXPECT_TRUE(shown("PausePanel"));
}

}  // namespace
}  // namespace rc::test
