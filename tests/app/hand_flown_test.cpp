// Missions flown by a person: input scripts that only press, drag and release the two pads (no
// pilot, no axes) finish Mission1 and Mission2 in order, without a wrong ring.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/game.hpp"
#include "core/check_point_detection.hpp"
#include "flight/rc_toy.hpp"
#include "platform/prefs/pref_store.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

TEST(HandFlownTest, TheScriptsFinishMissionOneAndTwo) {
  for (const int mission : {1, 2}) {
    SCOPED_TRACE("Mission" + std::to_string(mission));
    const fs::path prefs = fs::temp_directory_path() / ("rc_hand_" + std::to_string(::getpid()) + ".sqlite");
    fs::remove(prefs);
    GameOptions o;
    o.headless = true;
    o.seed = 1;
    o.prefs_path = prefs.string();
    o.dev = true;  // no connectivity probe: the ad host is unreachable here
    o.script_file =
        std::string(RC_SOURCE_DIR) + "/tests/app/scripts/mission" + std::to_string(mission) + "_by_hand.txt";
    std::string error;
    auto game = Game::create(o, &error);
    ASSERT_TRUE(game) << error;
    game->log().set_console(false);
    game->prefs().set_int("currentMission", mission);
    Engine& e = game->engine();
    ASSERT_TRUE(game->start_scene("Menu"));
    e.run_safe_point();

    bool wrong = false;
    int reached = 0;
    for (int i = 0; i < 120 * 50 && e.active_scene() != "Completed"; ++i) {
      game->step_frames(1);
      wrong = wrong || e.find("beep-wrong");
      if (RCToy::instance)
        if (const auto* cpd = RCToy::instance->get_component<CheckPointDetection>())
          reached = cpd->totalcp - cpd->cptogo;
    }
    EXPECT_EQ(e.active_scene(), "Completed") << reached << " rings reached";
    EXPECT_FALSE(wrong);
    game.reset();
    fs::remove(prefs);
  }
}

}  // namespace
}  // namespace rc::test
