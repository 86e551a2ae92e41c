// "Watch replay" on the result screens: the replay of the last flight runs on the recording's
// own save, ends where the airplane was last seen to the last bit, can be taken back, and leaving
// it gives the game back on the real save as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "app/game.hpp"
#include "flight/rc_toy.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"
#include "tests/support/temp_dir.hpp"

namespace rc::test {
namespace {

struct Outcome {
  const char* scene;   // the result screen the flight ends on
  const char* flight;  // the input script's flying, after the menu's play button
  double watch_at;     // when the result screen's button is pressed
};

constexpr const char* kTakeOff =
    "0.2 click PlayMissionButton\n0.6 press ThrottleControl 0.5 1\n0.9 release ThrottleControl\n";

// A hand-flown crash, a completed mission (which pays coins and stores a best time), and a
// countdown run out on the runway.
const Outcome kOutcomes[] = {
    {"Crashed", "20 press StickControl 0.9 0.9\n", 30.0},
    {"Completed", "", 47.0},
    {"Timesup", "0.2 click PlayMissionButton\n", 104.0},
};

GameOptions quiet_headless(const TempDir& dir, const std::string& script) {
  GameOptions o;
  o.headless = true;
  o.dev = true;
  o.scene = "Menu";
  o.seed = 11;
  o.prefs_path = dir.file("p.sqlite");
  o.script_file = script;
  o.seconds = 300;
  return o;
}

std::unique_ptr<Game> start(const GameOptions& o) {
  std::string error;
  auto game = Game::create(o, &error);
  EXPECT_TRUE(game) << error;
  if (game) game->log().set_console(false);
  return game;
}

vec3 airplane_position() { return RCToy::instance ? RCToy::instance->object().transform().position() : vec3(NAN); }

// The save's file and its write-ahead log, byte for byte.
std::string save_bytes(const TempDir& dir) {
  return read_bytes(dir.file("p.sqlite")) + "|" + read_bytes(dir.file("p.sqlite-wal"));
}

bool same_bits(vec3 a, vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(WatchReplayTest, TheReplayEndsWhereTheFlightEndedAndLeavesTheRealSaveAlone) {
  for (const Outcome& c : kOutcomes) {
    SCOPED_TRACE(c.scene);
    TempDir dir("rc_watch");
    const std::string flight = std::string(c.scene) == "Timesup" ? c.flight : std::string(kTakeOff) + c.flight;
    std::ofstream(dir.file("s.txt")) << flight << c.watch_at << " invoke WatchReplayButton\n";
    auto game = start(quiet_headless(dir, dir.file("s.txt")));
    ASSERT_TRUE(game);
    ASSERT_EQ(game->run(), 0);
    ASSERT_EQ(game->engine().active_scene(), c.scene);
    ASSERT_EQ(game->replay_desk().asked(), ReplayDesk::Ask::Watch) << "no Watch replay on " << c.scene;
    const vec3 last = game->last_airplane_position();
    const long long last_frame = game->last_airplane_frame();
    const std::vector<PrefEntry> entries = game->prefs().entries();
    std::optional<GameOptions> watch = game->next_run();
    ASSERT_TRUE(watch && watch->watch);
    game.reset();
    const std::string save = save_bytes(dir);

    // Played to its end, the replay stands where the airplane was last seen, bit for bit.
    auto replay = start(*watch);
    ASSERT_TRUE(replay);
    replay->run();
    EXPECT_EQ(replay->engine().frame_count(), last_frame);
    EXPECT_TRUE(same_bits(airplane_position(), last)) << airplane_position().z << " vs " << last.z;
    EXPECT_EQ(replay->engine().active_scene(), "Flight");
    EXPECT_TRUE(replay->replay_desk().at_end);

    // The controls' buttons reach the desk; a step back replays from the start unseen to ten
    // seconds earlier, and ends at the same place again.
    ASSERT_TRUE(invoke_button(replay->engine(), "ReplaySpeed4"));
    EXPECT_EQ(replay->replay_desk().speed, 4.0);
    ASSERT_TRUE(invoke_button(replay->engine(), "ReplayBack"));
    std::optional<GameOptions> back = replay->next_run();
    ASSERT_TRUE(back && back->watch);
    EXPECT_EQ(back->watch_show_from, std::max(last_frame - 500, watch->watch_flight_from));
    replay.reset();
    replay = start(*back);
    ASSERT_TRUE(replay);
    replay->run();
    EXPECT_TRUE(same_bits(airplane_position(), last));

    // Leaving gives the game back at the menu on the real save, which no replay has touched.
    ASSERT_TRUE(invoke_button(replay->engine(), "ReplayLeave"));
    std::optional<GameOptions> resumed = replay->next_run();
    replay.reset();
    EXPECT_EQ(save_bytes(dir), save);
    ASSERT_TRUE(resumed && !resumed->watch);
    EXPECT_EQ(resumed->scene, "Menu");
    auto again = start(*resumed);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->start_scene(resumed->scene));
    again->step_frames(5);
    EXPECT_EQ(again->engine().active_scene(), "Menu");
    EXPECT_EQ(again->prefs().entries(), entries);
  }
}

}  // namespace
}  // namespace rc::test
