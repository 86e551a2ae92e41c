// The whole game against hostile servers: every request of a menu visit with the leaderboard
// open and a completed mission (presence, house-ads list and picture, score update, player list)
// gets a reply an attacker
// or a broken network would send. Each run must end normally with a short, printable log, and no
// reply may take the game's peak memory past twice that of a run with good replies. The peak and
// the worst frame of each run are printed (frame times are the benchmarks' business, not a test's).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/prefs/pref_store.hpp"
#include "tests/support/https_test_server.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/test_web.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLeaderboard = "/anonleader/v2.php";
constexpr const char* kFeed = "/morbelquin/morbeladfeed.php";
constexpr const char* kPresence = "/presence/index.php";
constexpr const char* kPicture = "/ads/pic.png";

std::string png_file(const fs::path& dir, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
  const std::string path = (dir / ("pic_" + std::to_string(w) + ".png")).string();
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct RunFigures {
  int status = -1;
  long peak_kb = 0;
  double worst_frame_ms = 0;
  std::vector<std::string> log;
  std::string out;  // the end of what the run printed
};

// One game run in its own folder, against its own server.
class HostileRun {
 public:
  HostileRun(const fs::path& dir, const std::string& pic) : dir_(dir) {
    fs::create_directories(dir_);
    web_ = std::make_unique<TestWeb>(dir_);
    good(pic);
    // A player with a nickname: the leaderboard sends the score update, then fetches the list.
    auto opened = PrefStore::open((dir_ / "p.sqlite").string());
    opened.store->set_string("gamedata", R"({"poin":10,"nickname":"Ace","playerid":"12345"})");
  }
  HttpsTestServer& server() { return web_->server; }
  TestCa& ca() { return web_->ca; }
  // A server of its own certificate in place of the good one (same CA file for the game).
  void serve_with(TestCert cert) {
    own_ = std::make_unique<HttpsTestServer>(cert);
    good_on(*own_, good_pic_);
  }
  HttpsTestServer& target() { return own_ ? *own_ : web_->server; }

  RunFigures run() {
    HttpsTestServer& s = target();
    // The leaderboard, then Mission1 flown to its end: the completion scene shows a house ad.
    std::ofstream(dir_ / "s.txt") << "0.5 click LeaderboardButton\n5 click CloseLeaderboardButton\n"
                                     "5.2 click PlayMissionButton\n5.6 press ThrottleControl 0.5 1\n"
                                     "5.9 release ThrottleControl\n";
    const std::string cmd =
        "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null " + std::string(RC_BINARY_DIR) +
        "/app/rcflight --headless --dev --scene Menu --seconds 50 --seed 5 --prefs " + (dir_ / "p.sqlite").string() +
        " --script " + (dir_ / "s.txt").string() + " --log " + (dir_ / "log.txt").string() + " --report " +
        (dir_ / "report.json").string() + " --set leaderboard.url=" + s.url(kLeaderboard) +
        " --set houseads.url=" + s.url(kFeed) + " --set presence.url=" + s.url("/presence/") +
        " --set net.ca_file=" + web_->ca_file + " --set net.stall_seconds=2 > " + (dir_ / "out.txt").string() + " 2>&1";
    RunFigures f;
    const int st = std::system(cmd.c_str());
    f.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream report(dir_ / "report.json");
    const auto j = nlohmann::json::parse(report, nullptr, false);
    if (!j.is_discarded()) {
      f.peak_kb = j.value("peakMemoryKb", 0L);
      f.worst_frame_ms = j["frames"].value("worstAfterFirstMs", 0.0);
    }
    std::ifstream printed(dir_ / "out.txt");
    f.out = std::string(std::istreambuf_iterator<char>(printed), {});
    if (f.out.size() > 2000) f.out.erase(0, f.out.size() - 2000);
    std::ifstream log(dir_ / "log.txt");
    for (std::string line; std::getline(log, line);) f.log.push_back(line);
    return f;
  }

 private:
  void good(const std::string& pic) {
    good_pic_ = pic;
    good_on(web_->server, pic);
  }
  static void good_on(HttpsTestServer& s, const std::string& pic) {
    s.on(kLeaderboard, TestReply::text("de,Ace,10,12345@fr,Zed,9,2@"));
    s.on(kFeed, TestReply::text(R"({"adsdata": ["https://maker.example/#)" + s.url(kPicture) + R"(#7"]})"));
    s.on(kPresence, TestReply::text("seen"));
    TestReply p = TestReply::text(pic);
    p.content_type = "image/png";
    s.on(kPicture, p);
  }

  fs::path dir_;
  std::unique_ptr<TestWeb> web_;
  std::unique_ptr<HttpsTestServer> own_;
  std::string good_pic_;
};

struct Case {
  std::string name;
  std::function<void(HostileRun&)> set_up;
};

// The same hostile reply for every text request.
std::function<void(HostileRun&)> every_text(TestReply r) {
  return [r](HostileRun& run) {
    for (const char* path : {kLeaderboard, kFeed, kPresence}) run.server().on(path, r);
  };
}

TEST(HostileServerTest, NoReplyCrashesHangsOrBloatsTheGame) {
  TempDir temp{"rc_hostile"};

  const std::string small_pic = png_file(temp.path(), 8, 8);
  const std::string big_pic = png_file(temp.path(), 4096, 4096);
  // The largest picture the web client takes.
  const std::string largest_pic = png_file(temp.path(), 2048, 1024);
  std::string huge_header = small_pic;
  // IHDR 60,000 x 60,000.
  for (int at : {16, 20})
    huge_header[at] = 0, huge_header[at + 1] = 0, huge_header[at + 2] = '\xea', huge_header[at + 3] = '\x60';
  std::string rows, fields = "de,Ace", deep(100'000, '[');
  for (int i = 0; i < 100'000; ++i) rows += "a,b,1,2@";
  for (int i = 0; i < 10'000; ++i) fields += ",f";
  std::string many_keys = "{";
  for (int i = 0; i < 10'000; ++i) many_keys += "\"k" + std::to_string(i) + "\":1,";
  many_keys += "\"adsdata\":[]}";
  TestReply unsized = TestReply::with(TestReply::Mode::Unsized);
  unsized.unsized_bytes = 20u << 20;
  TestReply trickle = TestReply::text(std::string(100, 'z'));
  trickle.mode = TestReply::Mode::Trickle;
  const auto picture = [](std::string bytes) {
    return [bytes](HostileRun& run) { run.server().on(kPicture, TestReply::text(bytes)); };
  };

  const std::vector<Case> cases{
      {"good replies", [](HostileRun&) {}},
      {"truncated", every_text(TestReply::with(TestReply::Mode::Dropped))},
      {"huge (20 MiB)", every_text(unsized)},
      {"endless", every_text(TestReply::with(TestReply::Mode::Endless))},
      {"one byte a second", every_text(trickle)},
      {"invalid UTF-8", every_text(TestReply::text("\xff\xfe\xc0\xaf\x80\xed\xa0\x80 @,\x1b[2J"))},
      {"100,000 rows", [&](HostileRun& run) { run.server().on(kLeaderboard, TestReply::text(rows)); }},
      {"10,000 fields",
       [&](HostileRun& run) {
         run.server().on(kLeaderboard, TestReply::text(fields));
         run.server().on(kFeed, TestReply::text(many_keys));
       }},
      {"100,000 levels deep", every_text(TestReply::text(deep))},
      {"not an image", picture("<html><body>captive portal</body></html>")},
      {"60,000 x 60,000 PNG header", picture(huge_header)},
      {"4,096 x 4,096 picture", picture(big_pic)},
      {"2,048 x 1,024 picture", picture(largest_pic)},
      {"redirect loop",
       [](HostileRun& run) {
         for (const char* path : {kLeaderboard, kFeed, kPresence, kPicture})
           run.server().on(path, TestReply::redirect(run.server().url(path)));
       }},
      {"certificate of another CA", [](HostileRun& run) { run.serve_with(TestCa("another CA").issue()); }},
      {"certificate for another host", [](HostileRun& run) { run.serve_with(run.ca().issue("DNS:wrong.example")); }},
      {"expired certificate",
       [](HostileRun& run) { run.serve_with(run.ca().issue("IP:127.0.0.1,DNS:localhost", -7200, -3600)); }},
  };
  // Each case is its own process against its own server, all at once.
  std::vector<std::unique_ptr<HostileRun>> runs;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    runs.push_back(std::make_unique<HostileRun>(temp.path() / ("case" + std::to_string(i)), small_pic));
    cases[i].set_up(*runs.back());
  }
  std::vector<std::future<RunFigures>> futures;
  for (auto& r : runs) futures.push_back(std::async(std::launch::async, [&r] { return r->run(); }));
  std::vector<RunFigures> figures;
  for (auto& f : futures) figures.push_back(f.get());

  const RunFigures& normal = figures[0];
  ASSERT_EQ(normal.status, 0) << normal.out;
  ASSERT_GT(normal.peak_kb, 0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const RunFigures& f = figures[i];
    std::printf("hostile server, %-30s peak %6.1f MB (%.2fx the good run's), worst frame %6.1f ms, %zu log lines\n",
                (cases[i].name + ":").c_str(), double(f.peak_kb) / 1024.0, double(f.peak_kb) / double(normal.peak_kb),
                f.worst_frame_ms, f.log.size());
    EXPECT_EQ(f.status, 0) << cases[i].name << "\n" << f.out;
    EXPECT_LE(f.peak_kb, 2 * normal.peak_kb) << cases[i].name;
    // A failed request is one line; none may flood the log or carry raw control bytes.
    EXPECT_LE(f.log.size(), normal.log.size() + 12) << cases[i].name;
    for (const std::string& line : f.log) {
      EXPECT_LE(line.size(), 2000u) << cases[i].name;
      EXPECT_EQ(line.find('\x1b'), std::string::npos) << cases[i].name << ": " << line;
    }
  }
}

}  // namespace
}  // namespace rc::test
