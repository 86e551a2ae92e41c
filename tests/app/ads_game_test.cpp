// The whole game from its first scene, with the probe targets and the maker's servers on a real
// HTTPS server on loopback: after the intro the menu shows the banner and probes the ad host; a
// failed probe sends the player to "NoNet"; development mode and removed ads probe nothing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "ads/no_ads_marker.hpp"
#include "ads/primary_ads.hpp"
#include "ads/quorel_ad_click.hpp"
#include "app/game.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/link_service.hpp"
#include "platform/system/settings.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_layout.hpp"
#include "tests/support/https_test_server.hpp"
#include "tests/support/test_ca.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

// Most tests launch the built program as a child process through run() and judge it by its JSON
// report and by the requests the loopback server saw. The house-ad test builds the Game in this
// process instead, because it has to step frames, tap and look at objects while the game runs. The
// directory, the certificate authority and the server are new for each test, but runs within one
// test share the same prefs file.
class AdsGameTest : public ::testing::Test {
 protected:
  AdsGameTest() {
    fs::create_directories(dir);
    ca.write_pem((dir / "ca.pem").string());
  }
  ~AdsGameTest() override { fs::remove_all(dir); }
  // Runs the program headless from the intro for `seconds`; answers its report.
  nlohmann::json run(const std::string& extra, double seconds) {
    const fs::path report = dir / "report.json";
    // All the network targets point at the loopback server, and the CA file lets the child accept
    // its certificate. The caller's extra options come last, before the output is sent to a file.
    const std::string cmd = std::string(RC_BINARY_DIR) + "/app/rcflight --headless --seconds " +
                            std::to_string(seconds) + " --prefs " + (dir / "p.sqlite").string() + " --report " +
                            report.string() + " --set net.ca_file=" + (dir / "ca.pem").string() +
                            " --set ads.primary.host=" + server.url("/") + " --set ads.probe.url=" + server.url("/") +
                            " --set houseads.url=" + server.url("/morbelquin/morbeladfeed.php") +
                            " --set presence.url=" + server.url("/presence/") +
                            " --set leaderboard.url=" + server.url("/anonleader/v2.php") + " " + extra + " > " +
                            (dir / "out.txt").string() + " 2>&1";
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(report);
    return nlohmann::json::parse(in);
  }
  // Counts requests for exactly "/", the path given to both the ad host and the probe; the other
  // services have paths of their own. The total grows over a test, so tests with several runs
  // compare it before and after each one.
  std::size_t probes() const {
    std::size_t n = 0;
    for (const auto& r : server.requests()) n += r.path == "/";
    return n;
  }

  fs::path dir = fs::temp_directory_path() / ("rc_ads_game_" + std::to_string(::getpid()));
  // Must stay declared before the server, whose initializer asks it for a certificate.
  TestCa ca;
  HttpsTestServer server{ca.issue()};
};

TEST_F(AdsGameTest, TheMenuGoesToNoNetWhenTheAdHostCannotBeReached) {
  // An error status counts as a failed probe just like a dropped connection. The last row keeps
  // the dropped reply, so reaching "Menu" there shows that development mode did not ask at all.
  const struct {
    const char* what;
    TestReply reply;
    const char* extra;
    const char* scene;
    std::size_t probes;
  } cases[] = {
      {"answers", TestReply::text("ok"), "", "Menu", 1},
      {"404", TestReply::text("gone", 404), "", "NoNet", 1},
      {"no answer", TestReply::with(TestReply::Mode::Dropped), "", "NoNet", 1},
      {"development mode", TestReply::with(TestReply::Mode::Dropped), "--dev", "Menu", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.on("/", c.reply);
    const std::size_t before = probes();
    // The intro takes 4 of the 6 seconds, which leaves about 2 for the probe to fail and "NoNet"
    // to load.
    const auto j = run(c.extra, 6);
    std::vector<std::string> scenes;
    for (const auto& l : j["sceneLoads"]) scenes.push_back(l["scene"]);
    // Stops here if a load is missing, since the next lines index the first two entries.
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], "Intro");
    EXPECT_EQ(scenes[1], "Menu");
    EXPECT_NEAR(j["sceneLoads"][1]["time"].get<double>(), 4.0, 0.05);  // introTimer
    // The scene at the end of the run: "Menu" is the second load in every row, even where "NoNet"
    // follows it.
    EXPECT_EQ(j["scene"], c.scene);
    EXPECT_EQ(j["noAds"], false);
    EXPECT_EQ(j["timeScale"], 1.0);
    EXPECT_EQ(probes() - before, c.probes);
  }
}

// A run started past the intro has the ad controller too: its banner's probe runs, and the
// intro wait leads nowhere, so the run stays where it started.
TEST_F(AdsGameTest, ARunStartedOnAnotherSceneHasAdsAndStaysThere) {
  const struct {
    TestReply reply;
    std::vector<std::string> scenes;
  } cases[] = {{TestReply::text("ok"), {"Chooser"}}, {TestReply::text("gone", 404), {"Chooser", "NoNet"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenes.size());
    server.on("/", c.reply);
    const std::size_t before = probes();
    const auto j = run("--scene Chooser", 6);
    std::vector<std::string> scenes;
    for (const auto& l : j["sceneLoads"]) scenes.push_back(l["scene"]);
    // The whole list is compared. The run outlasts the 4-second intro wait, so an unwanted load of
    // the next scene would show up as an extra entry.
    EXPECT_EQ(scenes, c.scenes);
    EXPECT_EQ(j["noAds"], false);
    EXPECT_EQ(probes() - before, 1u);
  }
}

TEST_F(AdsGameTest, WithAdsRemovedNoProbeRunsEvenWithTheTargetsUnreachable) {
  {
    // The inner block closes the store before the child process opens the same file.
    auto opened = PrefStore::open((dir / "p.sqlite").string(), nullptr);
    ASSERT_TRUE(opened.store);
    NoAdsMarker::of(Settings{}).store_in(*opened.store);
  }
  // With this reply a probe would end in "NoNet", so both the final scene and the count of zero
  // would give it away.
  server.on("/", TestReply::with(TestReply::Mode::Dropped));
  const auto j = run("", 7);
  EXPECT_EQ(j["scene"], "Menu");
  EXPECT_EQ(j["noAds"], true);
  EXPECT_EQ(probes(), 0u);
}

TEST_F(AdsGameTest, TheCompletedScreenShowsTheFirstHouseAdWithTheGamePausedUntilClosed) {
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 64, 40, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 40, 160, 60, 255));
  IMG_SavePNG(pic, (dir / "ad.png").string().c_str());
  SDL_FreeSurface(pic);
  std::ifstream png(dir / "ad.png", std::ios::binary);
  TestReply picture = TestReply::text(std::string(std::istreambuf_iterator<char>(png), {}));
  picture.content_type = "image/png";
  server.on("/ads/first.png", picture);
  server.on("/ads/second.png", picture);
  server.on("/morbelquin/morbeladfeed.php",
            TestReply::text(R"({"adsdata": ["https://a.example/#)" + server.url("/ads/first.png") +
                            R"(#7", "https://b.example/#)" + server.url("/ads/second.png") + R"(#8"]})"));
  server.on("/presence/index.php", TestReply::text("seen"));
  server.on("/", TestReply::text("ok"));  // the menu's probe finds the ad host
  GameOptions o;
  o.headless = true;
  o.prefs_path = (dir / "p.sqlite").string();
  o.settings = {{"net.ca_file", (dir / "ca.pem").string()},
                {"houseads.url", server.url("/morbelquin/morbeladfeed.php")},
                {"presence.url", server.url("/presence/")},
                {"ads.primary.host", server.url("/")}};
  // A script's click on the screen's own button while the house ad lies over it reaches nothing.
  o.script_file = (dir / "s.txt").string();
  std::ofstream(o.script_file) << "7.5 click MenuButton\n";
  std::string error;
  auto game = Game::create(o, &error);
  ASSERT_TRUE(game) << error;
  game->log().set_console(false);
  Engine& e = game->engine();
  // From the intro: the menu after the intro wait, with the list fetched by then.
  ASSERT_TRUE(game->start_scene("Intro"));
  while (e.unscaled_time() < 3.9) game->step_frames(1);
  EXPECT_EQ(e.active_scene(), "Intro");
  while (e.unscaled_time() < 4.2) game->step_frames(1);
  ASSERT_EQ(e.active_scene(), "Menu");
  ASSERT_TRUE(e.load_scene_now("Completed"));
  const double result_at = e.unscaled_time();
  for (int i = 0; i < 400 && e.time_scale() != 0.0f; ++i) game->step_frames(1);
  ASSERT_EQ(e.time_scale(), 0.0f);
  ASSERT_NE(e.find("HouseAdPanel"), nullptr);
  EXPECT_GE(e.unscaled_time() - result_at, 2.0) << "the result is read before the ad covers it";
  ASSERT_LT(e.unscaled_time(), 7.5);  // the ad is up before the script's click
  const double paused_at = e.time();
  game->step_frames(75);
  EXPECT_EQ(e.time(), paused_at);  // the game time stands still
  const auto script_error = std::find_if(game->log().entries().begin(), game->log().entries().end(), [](auto& l) {
    return l.text.starts_with("Script line 1: click MenuButton: MenuButton is covered by ");
  });
  EXPECT_NE(script_error, game->log().entries().end());
  EXPECT_EQ(e.active_scene(), "Completed");
  // A tap on the picture, through the UI's hit test as a finger's would go.
  const auto at = rect_point_to_screen(*e.find("HouseAdButton"), vec2(0.5f, 0.5f));
  ASSERT_TRUE(at);
  game->input().pointer(1, PointerPhase::Down, *at);
  game->step_frames(1);
  game->input().pointer(1, PointerPhase::Up, *at);
  const auto clicked = [&] {
    for (const auto& r : server.requests())
      for (const auto& [k, v] : r.form)
        if (k == "idclicked" && v == "7") return true;
    return false;
  };
  const auto* links = dynamic_cast<const RecordingLinkService*>(&e.service<LinkService>());
  ASSERT_NE(links, nullptr);
  for (int i = 0; i < 300 && links->opened().empty(); ++i) game->step_frames(1);
  EXPECT_TRUE(clicked());
  EXPECT_EQ(links->opened(), std::vector<std::string>{"https://a.example/"});
  ASSERT_TRUE(click_button(e, "CloseHouseAdButton"));
  EXPECT_EQ(e.time_scale(), 1.0f);
  game->step_frames(1);
  EXPECT_EQ(e.find("HouseAdPanel"), nullptr);
  EXPECT_GT(e.time(), paused_at);
  // The next due house ad is the second entry.
  ASSERT_TRUE(e.load_scene_now("Completed"));
  for (int i = 0; i < 400 && e.time_scale() != 0.0f; ++i) game->step_frames(1);
  ASSERT_NE(e.find("HouseAdButton"), nullptr);
  EXPECT_EQ(e.find("HouseAdButton")->get_component<QuorelAdClick>()->currentAdId, 8);
}

}  // namespace
}  // namespace rc::test
