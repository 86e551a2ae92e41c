// The whole game against a leaderboard test server: a new player opens the leaderboard from the
// menu, types a nickname and confirms; the list follows with the own row highlighted. A second
// start with that nickname sends the points first. Under Xvfb the panel's picture is checked.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "tests/support/https_test_server.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/test_web.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

// Runs the real program as a child process against a local HTTPS server. A test and the program
// meet through files in one temporary directory: the script, the preferences and the log. The
// preferences file stays between the runs of one test, so a second run is a returning player.
class LeaderboardGameTest : public ::testing::Test {
 protected:
  LeaderboardGameTest() {
    server.on("/anonleader/v2.php", TestReply::text("unused"));
    server.on("/presence/index.php", TestReply::text("seen"));
  }
  // Runs the program with a script; answers its exit status.
  int run(const std::string& script, double seconds, bool headless, const std::string& screenshot = "") {
    // The unnamed stream closes at the end of this statement, so the whole script is on disk
    // before the program starts.
    std::ofstream(dir / "s.txt") << script;
    // The variables in front let the program start without sound hardware. The settings at the end
    // point both web addresses at the test server and name the certificate file that goes with it.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " +
                      std::string(RC_BINARY_DIR) + "/app/rcflight" + (headless ? " --headless" : "") +
                      " --dev --scene Menu --seconds " + std::to_string(seconds) + " --seed 5 --prefs " +
                      (dir / "p.sqlite").string() + " --script " + (dir / "s.txt").string() + " --log " +
                      (dir / "log.txt").string() + " --set leaderboard.url=" + server.url("/anonleader/v2.php") +
                      " --set presence.url=" + server.url("/presence/") + " --set net.ca_file=" + ca_file;
    if (!screenshot.empty()) cmd += " --screenshot " + screenshot;
    // The order matters: standard output goes to the file first, then standard error joins it
    // there.
    cmd += " > " + (dir / "out.txt").string() + " 2>&1";
    // On Linux this is the wait status, so an exit code of 1 comes back as 256. Compare it with 0,
    // as the tests do.
    return std::system(cmd.c_str());
  }
  std::string log_text() const {
    std::ifstream in(dir / "log.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Leaves out the presence requests, which reach the same server, and keeps the rest in the order
  // the server lists them.
  std::vector<RecordedRequest> leaderboard_requests() const {
    std::vector<RecordedRequest> out;
    for (auto& r : server.requests())
      if (r.path == "/anonleader/v2.php") out.push_back(r);
    return out;
  }
  // The first field of that name wins. The marker for an absent field makes it differ from one
  // sent empty.
  static std::string field(const RecordedRequest& r, const std::string& name) {
    for (const auto& [k, v] : r.form)
      if (k == name) return v;
    return "<missing>";
  }
  // Keeps the order of the form, so a comparison with a full list also catches a swapped or an
  // extra field.
  static std::vector<std::string> names(const RecordedRequest& r) {
    std::vector<std::string> out;
    for (const auto& [k, v] : r.form) out.push_back(k);
    return out;
  }

  // Members are set up in the order they are declared: the directory comes first, web is built on
  // it, and the references below point into web. Moving one above what it uses would read an
  // object that is not built yet.
  TempDir temp{"rc_ldb_game"};
  fs::path dir = temp.path();
  TestWeb web{dir};
  TestCa& ca = web.ca;
  const std::string& ca_file = web.ca_file;
  HttpsTestServer& server = web.server;
};

// The press and release put the focus in the nickname field before the typing, and the confirming
// click comes after it.
const char* kFirstVisit =
    "1.5 click LeaderboardButton\n"
    "2.0 press NicknameField 0.5 0.5\n"
    "2.05 release NicknameField\n"
    "2.2 type \"Pilot\"\n"
    "2.5 click SetNicknameButton\n";

TEST_F(LeaderboardGameTest, ANewPlayerPicksANicknameAndSeesTheList) {
  // The registration's answer, then the list.
  server.once("/anonleader/v2.php", TestReply::text("Pilot"));
  // The one-time answer above serves the registration, and this one serves the requests after it.
  // A row holds country, nickname, points and player id, and ends with @.
  server.on("/anonleader/v2.php", TestReply::text("de,Pilot,100,1@fr,Zed,90,2@"));
  ASSERT_EQ(run(kFirstVisit, 8.0, true), 0) << log_text();

  const auto reqs = leaderboard_requests();
  // Stops here when a request is missing, because the checks below read the first two by index.
  ASSERT_GE(reqs.size(), 2u) << log_text();
  EXPECT_EQ(names(reqs[0]),
            (std::vector<std::string>{"playerid", "initialscore", "newnickname", "gamename", "gamedata"}));
  EXPECT_EQ(field(reqs[0], "newnickname"), "Pilot");
  EXPECT_EQ(field(reqs[0], "initialscore"), "100");  // raised to the new player's 100 coins
  EXPECT_EQ(names(reqs[1]), (std::vector<std::string>{"playerid", "loadplayers"}));
  const std::string log = log_text();
  EXPECT_NE(log.find("SubmitInitialData Result : Pilot"), std::string::npos) << log;
  EXPECT_NE(log.find("FetchLeaderboard Result : "), std::string::npos) << log;
  EXPECT_NE(log.find("index.php?property=rcflight-menu:\nReceived: seen"), std::string::npos) << log;
  EXPECT_EQ(log.find("Picture not found"), std::string::npos) << log;

  // The record keeps the service's nickname; the next start sends the points, then the list.
  const auto prefs_list = std::string(RC_BINARY_DIR) + "/app/rcflight prefs get gamedata --prefs " +
                          (dir / "p.sqlite").string() + " > " + (dir / "gd.txt").string();
  // A separate call of the program reads the save back, so the check covers what was stored and
  // not what the game held in memory.
  ASSERT_EQ(std::system(prefs_list.c_str()), 0);
  std::ifstream gd(dir / "gd.txt");
  const std::string record((std::istreambuf_iterator<char>(gd)), {});
  EXPECT_NE(record.find("\"nickname\":\"Pilot\""), std::string::npos) << record;

  // The server's list also holds the first run's requests, so the second run's begin at this
  // index.
  const std::size_t before = leaderboard_requests().size();
  server.on("/anonleader/v2.php", TestReply::text("ok"));
  ASSERT_EQ(run("1.5 click LeaderboardButton\n", 5.0, true), 0) << log_text();
  const auto again = leaderboard_requests();
  // Exactly two more: the points, then the list. A repeated registration would make the count
  // differ.
  ASSERT_EQ(again.size(), before + 2);
  EXPECT_EQ(names(again[before]), (std::vector<std::string>{"playerupdate", "score", "gamename", "gamedata"}));
  EXPECT_EQ(field(again[before], "score"), "100");
  EXPECT_EQ(names(again[before + 1]), (std::vector<std::string>{"playerid", "loadplayers"}));
}

// Owns its surface and frees it at the end, and SDL accepts null there. A copy would free the same
// surface twice, so pass it by reference.
struct Shot {
  SDL_Surface* s = nullptr;
  ~Shot() { SDL_FreeSurface(s); }
  SDL_Color at(int x, int y) const {  // origin top-left, as the file stores it
    // Expects four bytes a pixel in the order red, green, blue, alpha, which the conversion to
    // ABGR8888 gives on a little-endian machine. Rows are pitch bytes apart, which may be more
    // than width times four.
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Takes a plain function pointer, so a lambda passed here cannot capture. Each match adds 1.
  int count(bool (*match)(SDL_Color)) const {
    int n = 0;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) n += match(at(x, y));
    return n;
  }
};

TEST_F(LeaderboardGameTest, TheWindowShowsThePanelRowsWithFlagsAndTheOwnRowHighlighted) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; the test script runs this under Xvfb";
  // A returning player: the record already has a nickname and an id.
  server.once("/anonleader/v2.php", TestReply::text("Pilot"));
  ASSERT_EQ(run(kFirstVisit, 3.5, true), 0) << log_text();
  std::string id;
  // The player id comes from the program, so it is read from the first run's requests. Both kinds
  // sent there, registration and list, carry it. The reply below puts it in the Pilot row, which
  // makes that row the player's own.
  for (const auto& r : leaderboard_requests()) id = field(r, "playerid");
  server.on("/anonleader/v2.php",
            TestReply::text("de,Pilot,100," + id + "@fr,Zed,90,1@,Amy,80,2@jp,Kai,70,3@zz,Lou,60,4@"));
  const std::string shot = (dir / "shot.png").string();
  ASSERT_EQ(run("1.5 click LeaderboardButton\n", 6.0, false, shot), 0) << log_text();

  Shot pic;
  SDL_Surface* raw = IMG_Load(shot.c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  // The loaded picture may have another pixel layout, and at() reads only this one.
  pic.s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_EQ(pic.s->w, 800);
  ASSERT_EQ(pic.s->h, 480);
  // The own row's green highlight, the German flag's red and gold, the French flag's blue.
  const int green = pic.count([](SDL_Color c) { return c.g > 190 && c.r > 110 && c.r < 170 && c.b < 150; });
  const int red = pic.count([](SDL_Color c) { return c.r > 190 && c.g < 60 && c.b < 60; });
  // The three colour tests cannot count the same pixel twice: red needs green below 60 while gold
  // needs it above 170, and the highlight's red stays below 170 while the other two need more than
  // 190.
  const int gold = pic.count([](SDL_Color c) { return c.r > 200 && c.g > 170 && c.b < 60; });
  // The limits are low floors, not exact areas: 600 of the picture's 384,000 pixels is under 0.2
  // percent.
  EXPECT_GT(green, 600) << "own row highlight";
  EXPECT_GT(red, 20) << "flags";
  EXPECT_GT(gold, 20) << "German flag and the player bar";
}

}  // namespace
}  // namespace rc::test
