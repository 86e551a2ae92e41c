// Whole-game runs of the missions: the scripted pilot flies every course through the on-screen
// controls, the Indonesian texts on the way, and the program run a player starts from the menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/game.hpp"
#include "core/check_point_detection.hpp"
#include "core/game_manager.hpp"
#include "core/mission_layouts.hpp"
#include "core/mission_timer.hpp"
#include "flight/rc_toy.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "tests/app/headless_game.hpp"
#include "tests/platform/prefs/prefs_test_support.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

class MissionsTest : public ::testing::Test {
 protected:
  MissionsTest() {
    dir = fs::temp_directory_path() / ("rc_missions_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~MissionsTest() override {
    game.reset();
    fs::remove_all(dir);
  }

  std::string prefs_path() const { return (dir / "prefs.sqlite").string(); }

  // A new start of the game over the test's preference file, at the menu.
  Game& start(bool autopilot = true, const std::string& content_dir = "") {
    game.reset();
    game = start_headless_game(prefs_path(), autopilot, 1, content_dir);
    return *game;
  }
  void open_menu() {
    ASSERT_TRUE(game->start_scene("Menu"));
    game->engine().run_safe_point();
    game->step_frames(2);
  }

  struct Flight {
    std::string ended_in;     // the scene that replaced "Flight"
    float seconds_left = -1;  // on the countdown when the course was done
    bool wrong_checkpoint = false;
    int counted = -1;  // checkpoints the detector counted at the start
    int course = -1;   // checkpoints of the course
    // The save's commits from the frame before the last checkpoint to the results scene's second frame.
    int completion_commits = -1;
  };
  // Presses a menu button that flies (the mission button, or a row of the mission list) and runs
  // until the flight scene gives way.
  Flight fly_from_menu(const std::string& button = "PlayMissionButton") {
    Engine& e = game->engine();
    EXPECT_TRUE(click_button(e, button));
    Flight f;
    bool flying = false;
    int commits_before_last = -1;
    for (int i = 0; i < 200 * 50; ++i) {
      const RCToy* flown = RCToy::instance.get();
      const auto* detector = flown ? flown->get_component<CheckPointDetection>() : nullptr;
      if (detector && detector->cptogo >= 1) commits_before_last = wal_commits(prefs_path());
      game->step_frames(1);
      if (e.active_scene() == "Flight") {
        if (!flying) {
          const GameObject* fm = e.find("FlightMission");
          const RCToy* toy = RCToy::instance.get();
          const auto* cpd = toy ? toy->get_component<CheckPointDetection>() : nullptr;
          f.course = fm ? int(fm->children().size()) : -1;
          f.counted = cpd ? cpd->totalcp : -1;
        }
        flying = true;
        if (e.find("beep-wrong")) f.wrong_checkpoint = true;
        if (GameObject* t = e.find("MissionTimer")) f.seconds_left = t->get_component<MissionTImer>()->currentSecond;
      } else if (flying) {
        f.ended_in = e.active_scene();
        game->step_frames(1);
        f.completion_commits = wal_commits(prefs_path()) - commits_before_last;
        break;
      }
    }
    return f;
  }
  std::string text_of(const std::string& name) {
    GameObject* o = game->engine().find(name);
    Text* t = o ? o->get_component_in_children<Text>() : nullptr;
    return t ? t->get_text() : "<none>";
  }

  fs::path dir;
  std::unique_ptr<Game> game;
};

TEST_F(MissionsTest, ThePilotCompletesEveryCourseWithTimeToSpare) {
  const int missions = mission_count(start().engine().resources());
  ASSERT_GE(missions, 1);
  for (int m = 1; m <= missions; ++m) {
    SCOPED_TRACE("Mission" + std::to_string(m));
    start().prefs().set_int("currentMission", m);
    open_menu();
    const Flight f = fly_from_menu();
    // The detector counted the whole course before the course hid its checkpoints.
    EXPECT_EQ(f.counted, f.course);
    EXPECT_GE(f.course, 5);
    EXPECT_LE(f.course, 12);
    EXPECT_EQ(f.ended_in, "Completed");
    EXPECT_FALSE(f.wrong_checkpoint);
    // A good player beats the clock with a margin; the pilot is one.
    EXPECT_GE(f.seconds_left, 15.0f);
    EXPECT_EQ(game->prefs().get_int("currentMission", -1), m < missions ? m + 1 : missions);
    // The next mission, the best time and the reward of the results scene land in one transaction.
    EXPECT_EQ(f.completion_commits, 1);
    EXPECT_GT(game->prefs().get_int("bestTime" + std::to_string(m), -1), 0);
  }
}

// A new mission is one more layout file: nothing else names the missions.
TEST_F(MissionsTest, AMissionAddedAsOneFileIsListedAndFlown) {
  const fs::path content = dir / "content";
  fs::copy(fs::path(RC_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  int last = 0;
  while (fs::exists(content / "resources" / (mission_layout(last + 1) + ".json"))) ++last;
  ASSERT_GE(last, 1);
  const std::string added = mission_layout(last + 1);
  fs::copy_file(content / "resources" / (mission_layout(last) + ".json"), content / "resources" / (added + ".json"));

  start(true, content.string()).prefs().set_int("currentMission", last + 1);
  open_menu();
  ASSERT_TRUE(click_button(game->engine(), "MissionsButton"));
  game->step_frames(2);
  EXPECT_EQ(mission_count(game->engine().resources()), last + 1);
  GameObject* row = game->engine().find(added + "Row");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->get_component<Button>()->interactable);
  EXPECT_EQ(text_of(added + "Row").rfind("Mission " + std::to_string(last + 1), 0), 0u) << text_of(added + "Row");

  const Flight f = fly_from_menu(added + "Row");
  EXPECT_EQ(f.ended_in, "Completed");
  EXPECT_EQ(f.counted, f.course);
  EXPECT_GT(game->prefs().get_int("bestTime" + std::to_string(last + 1), -1), 0);
}

TEST_F(MissionsTest, IndonesianMenuCountdownAndProgress) {
  start().prefs().set_string("GameLanguage", "id");
  open_menu();
  EXPECT_EQ(text_of("PlayMissionButton"), "Jalankan Misi 1");
  EXPECT_EQ(text_of("FreeFlightButton"), "Terbang Bebas");

  Engine& e = game->engine();
  ASSERT_TRUE(click_button(e, "PlayMissionButton"));
  game->step_frames(3);
  ASSERT_EQ(e.active_scene(), "Flight");
  EXPECT_EQ(text_of("MissionTimer").rfind("Selesaikan misi dalam ", 0), 0u) << text_of("MissionTimer");
  for (int i = 0; i < 60 * 50 && !e.find("AlertText"); ++i) game->step_frames(1);
  EXPECT_EQ(text_of("AlertText"), "Checkpoint 1 dari 5 telah dicapai.");
}

// The way back into the air reads the same after a crash and after a time-up, in both languages.
TEST_F(MissionsTest, RetryReadsTheSameAfterACrashAndATimeUp) {
  for (const auto& [language, retry] : {std::pair{"en", "Fly Again"}, {"id", "Terbang Lagi"}}) {
    SCOPED_TRACE(language);
    start(false).prefs().set_string("GameLanguage", language);
    for (const auto& [scene, button] : {std::pair{"Crashed", "FlyAgainButton"}, {"Timesup", "PlayMissionButton"}}) {
      ASSERT_TRUE(game->start_scene(scene));
      game->step_frames(2);
      EXPECT_EQ(text_of(button), retry) << scene;
    }
  }
}

// The program as the player starts it: a fresh save, the pilot on, the mission button pressed.
class MissionProgramTest : public MissionsTest {
 protected:
  std::string run(const std::string& args) {
    const std::string cmd = std::string(RC_BINARY_DIR) + "/app/rcflight " + args + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    ::pclose(p);
    return out;
  }
  std::vector<std::string> scene_loads(const fs::path& report) {
    std::ifstream in(report);
    const auto j = nlohmann::json::parse(in);
    std::vector<std::string> out;
    for (const auto& l : j["sceneLoads"]) out.push_back(l["scene"]);
    return out;
  }
};

TEST_F(MissionProgramTest, EachRunFromTheMenuFliesTheNextMission) {
  const fs::path script = dir / "play.txt";
  std::ofstream(script) << "0.2 click PlayMissionButton\n";
  const fs::path report = dir / "report.json";
  const std::string args = "--headless --dev --scene Menu --autopilot --prefs " + prefs_path() + " --script " +
                           script.string() + " --report " + report.string();

  const std::string first = run(args);
  EXPECT_EQ(scene_loads(report), (std::vector<std::string>{"Menu", "Flight", "Completed"})) << first;
  EXPECT_NE(run("prefs list --prefs " + prefs_path()).find("currentMission\tint\t2"), std::string::npos);

  const std::string second = run(args);
  EXPECT_EQ(scene_loads(report), (std::vector<std::string>{"Menu", "Flight", "Completed"})) << second;
  EXPECT_NE(run("prefs list --prefs " + prefs_path()).find("currentMission\tint\t3"), std::string::npos);
}

}  // namespace
}  // namespace rc::test
