// Under Xvfb, the shipped game from its first scene: the primary banner strip across the top of
// the menu, the coin shop panel over it, and a full-screen test ad with its close control.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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
  // Plays `seconds` from the intro with the script, in development mode (no probe), and loads
  // the last frame.
  void shoot(const std::string& script, double seconds, Shot& shot) {
    std::ofstream(dir / "s.txt") << script;
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(RC_BINARY_DIR) +
                            "/app/rcflight --dev --seconds " + std::to_string(seconds) +
                            " --set pause.on_focus_loss=0 --prefs " + (dir / "p.sqlite").string() + " --script " +
                            (dir / "s.txt").string() + " --screenshot " + (dir / "shot.png").string() + " > " +
                            (dir / "log.txt").string() + " 2>&1";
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

}  // namespace
