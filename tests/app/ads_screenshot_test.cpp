// Under Xvfb, the shipped game: the primary banner strip across the top of the menu, the coin
// shop panel over it, a full-screen test ad with its close control, and a house ad whose
// picture comes from a real HTTPS server on loopback.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/https_test_server.hpp"
#include "tests/support/test_ca.hpp"

namespace rc::test {
namespace {

namespace fs = std::filesystem;

// The screenshot's pixel at game coordinates (origin bottom-left).
struct Shot {
  SDL_Surface* s = nullptr;
  ~Shot() { SDL_FreeSurface(s); }
  SDL_Color at(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(s->pixels) + (s->h - 1 - y) * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

bool near(SDL_Color c, int r, int g, int b) {
  return std::abs(c.r - r) < 20 && std::abs(c.g - g) < 20 && std::abs(c.b - b) < 20;
}

class AdsScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; the test script runs this under Xvfb";
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Plays `seconds` with the script (from the intro unless `extra` names a scene), in development
  // mode (no probe), and loads the last frame.
  void shoot(const std::string& script, double seconds, Shot& shot, const std::string& extra = "") {
    std::ofstream(dir / "s.txt") << script;
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(RC_BINARY_DIR) + "/app/rcflight --dev " +
                            extra + " --seconds " + std::to_string(seconds) + " --set pause.on_focus_loss=0 --prefs " +
                            (dir / "p.sqlite").string() + " --script " + (dir / "s.txt").string() + " --screenshot " +
                            (dir / "shot.png").string() + " > " + (dir / "log.txt").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SDL_Surface* raw = IMG_Load((dir / "shot.png").c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    shot.s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
  }
  fs::path dir = fs::temp_directory_path() / ("rc_ads_shot_" + std::to_string(::getpid()));
};

TEST_F(AdsScreenshotTest, TheBannerStripAndTheShopPanel) {
  Shot shot;
  shoot("6 click CoinShopButton\n", 6.3, shot);
  // The strip: pale (under the shop's dimming), full width, the top 50 rows, beside the coin bar.
  for (int x : {260, 400, 790}) EXPECT_TRUE(near(shot.at(x, 478), 128, 131, 119)) << x;
  EXPECT_FALSE(near(shot.at(400, 420), 128, 131, 119));
  // The shop's dark panel, lower left of its buttons.
  EXPECT_TRUE(near(shot.at(90, 60), 31, 43, 64));
}

TEST_F(AdsScreenshotTest, AFullScreenAdCoversTheGameWithItsCloseControlTopRight) {
  Shot shot;
  shoot("6 click CoinShopButton\n6.5 click WatchAdButton\n", 8, shot);
  EXPECT_TRUE(near(shot.at(730, 410), 217, 217, 217));  // AdCloseButton, beside its cross
  EXPECT_TRUE(near(shot.at(60, 60), 20, 20, 26));       // the dark cover
}

// A closed interstitial makes a house ad due: the panel dims the crash screen and shows the
// server's picture whole and the right way up (green band on top, orange left, blue right),
// with its close control in the top right corner.
TEST_F(AdsScreenshotTest, AHouseAdShowsTheServersPictureOverTheGame) {
  TestCa ca;
  HttpsTestServer server{ca.issue()};
  ca.write_pem((dir / "ca.pem").string());
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 400, 240, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 230, 120, 30, 255));
  SDL_Rect right{200, 40, 200, 200}, top{0, 0, 400, 40};
  SDL_FillRect(pic, &right, SDL_MapRGBA(pic->format, 40, 90, 200, 255));
  SDL_FillRect(pic, &top, SDL_MapRGBA(pic->format, 40, 170, 60, 255));
  IMG_SavePNG(pic, (dir / "ad.png").c_str());
  SDL_FreeSurface(pic);
  std::ifstream in(dir / "ad.png", std::ios::binary);
  TestReply png = TestReply::text(std::string(std::istreambuf_iterator<char>(in), {}));
  png.content_type = "image/png";
  server.on("/ad.png", png);
  server.on("/morbelquin/morbeladfeed.php",
            TestReply::text(R"({"adsdata": ["https://maker.example/game#)" + server.url("/ad.png") + R"(#7"]})"));

  Shot shot;
  shoot("3.5 click AdCloseButton\n", 5.5, shot,
        "--scene Crashed --set net.ca_file=" + (dir / "ca.pem").string() +
            " --set houseads.url=" + server.url("/morbelquin/morbeladfeed.php"));
  EXPECT_TRUE(near(shot.at(200, 410), 40, 170, 60));  // the band along the picture's top
  EXPECT_TRUE(near(shot.at(200, 200), 230, 120, 30));
  EXPECT_TRUE(near(shot.at(600, 200), 40, 90, 200));
  EXPECT_FALSE(near(shot.at(40, 240), 230, 120, 30));  // outside the picture: the dimmed game
  EXPECT_TRUE(near(shot.at(742, 458), 245, 184, 41));  // CloseHouseAdButton, beside its cross
  std::ifstream log(dir / "log.txt");
  const std::string text(std::istreambuf_iterator<char>(log), {});
  EXPECT_NE(text.find("HandleAdClosed event received"), std::string::npos) << text;
}

}  // namespace
}  // namespace rc::test
