// The cockpit view in a real window: the camera sits above the canopy, so the view ahead is the
// landscape (not the inside of the wing), and both pads stay readable by their outline rings.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(CockpitScreenshotTest, TheCockpitViewShowsTheWorldAheadAndBothPads) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; the test script runs this under Xvfb";
  const fs::path dir = fs::temp_directory_path() / ("rc_cockpit_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "s.txt") << "0.2 click FreeFlightButton\n0.6 click Trainer\n1.5 click CockpitButton\n";
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(RC_BINARY_DIR) +
                          "/app/rcflight --dev --scene Menu --seconds 3 --seed 3 --set pause.on_focus_loss=0 --prefs " +
                          (dir / "p.sqlite").string() + " --script " + (dir / "s.txt").string() + " --screenshot " +
                          (dir / "shot.png").string() + " > " + (dir / "log.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  SDL_Surface* raw = IMG_Load((dir / "shot.png").c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  SDL_Surface* pic = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_EQ(pic->w, 800);
  ASSERT_EQ(pic->h, 480);
  // A pixel in game coordinates: origin bottom-left.
  auto at = [&](int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(pic->pixels) + (pic->h - 1 - y) * pic->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  };
  auto white = [&](int x, int y) {
    const SDL_Color c = at(x, y);
    return c.r > 180 && c.g > 180 && c.b > 180;
  };

  // Ahead lies the landscape: hardly any of the airplane's own paint (white wings, yellow
  // fuselage) in the middle of the view, between the tip (yellow too) and the mission bar,
  // where a camera inside the airplane sees nothing else.
  auto paint = [&](int x, int y) {
    const SDL_Color c = at(x, y);
    return white(x, y) || (c.r > 200 && c.g > 150 && c.b < 90);
  };
  int painted = 0, all = 0;
  for (int y = 112; y < 330; y += 4)
    for (int x = 220; x < 580; x += 4, ++all) painted += paint(x, y);
  EXPECT_LT(painted, all / 10) << painted << " of " << all << " pixels show the airplane itself";

  // Each pad's outline ring (white between two dark edges) shows all round the pad.
  for (const int cx : {104, 696}) {
    for (int k = 0; k < 8; ++k) {
      const double a = k * 3.14159265 / 4 + 0.3;
      const int x = cx + int(std::lround(78.0 * std::cos(a))), y = 104 + int(std::lround(78.0 * std::sin(a)));
      EXPECT_TRUE(white(x, y)) << "pad at " << cx << ", ring point " << k;
    }
  }
  SDL_FreeSurface(pic);
  fs::remove_all(dir);
}

}  // namespace
