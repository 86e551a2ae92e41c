// A real window under the test display: the program reaches free flight, flies, and its
// screenshot shows the landscape and both controls where the layout puts them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "economy/scramble_codec.hpp"
#include "platform/prefs/pref_store.hpp"

namespace {

namespace fs = std::filesystem;

struct Picture {
  SDL_Surface* s = nullptr;
  ~Picture() { SDL_FreeSurface(s); }
  // A pixel in game coordinates: origin bottom-left.
  SDL_Color at(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(s->pixels) + (s->h - 1 - y) * s->pitch;
    const Uint8* p = row + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST(ScreenshotTest, FreeFlightShowsTheLandscapeAndBothControls) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; the test script runs this under Xvfb";
  const fs::path dir = fs::temp_directory_path() / ("rc_shot_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "s.txt") << "0.2 click FreeFlightButton\n0.6 click Trainer\n1.5 press ThrottleControl 0.5 1\n";
  // The GL driver under the window keeps blocks it never frees; leaks are checked in the
  // headless program tests instead. Other windows on the test display take the focus, which
  // would pause the flight.
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(RC_BINARY_DIR) +
                          "/app/rcflight --dev --scene Menu --seconds 4 --seed 3 --set pause.on_focus_loss=0 --prefs " +
                          (dir / "p.sqlite").string() + " --script " + (dir / "s.txt").string() + " --screenshot " +
                          (dir / "shot.png").string() + " > " + (dir / "log.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  Picture pic;
  SDL_Surface* raw = IMG_Load((dir / "shot.png").c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  pic.s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_EQ(pic.s->w, 800);
  ASSERT_EQ(pic.s->h, 480);

  // Not blank: sky, terrain and airplane give many colours.
  std::set<Uint32> colours;
  for (int y = 0; y < 480; y += 4)
    for (int x = 0; x < 800; x += 4) {
      const SDL_Color c = pic.at(x, y);
      colours.insert(Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b);
    }
  EXPECT_GT(colours.size(), 100u);

  // The knobs are near-white discs: the throttle's pushed to its top on the left, the stick's
  // resting at the centre of its area on the right.
  auto bright = [&](int x, int y) {
    const SDL_Color c = pic.at(x, y);
    return c.r > 190 && c.g > 190 && c.b > 190;
  };
  EXPECT_TRUE(bright(104, 184 - 4)) << "throttle knob";
  EXPECT_TRUE(bright(696, 104)) << "stick knob";
  const SDL_Color sky = pic.at(200, 465);
  EXPECT_GT(sky.b, sky.r + 30) << "a blue sky above the landscape";
  EXPECT_FALSE(bright(40, 440)) << "away from the controls the picture shows the world";
  fs::remove_all(dir);
}

TEST(ScreenshotTest, TheMenuShowsTheGroupedBalanceBesideTheCoinIconTopLeft) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; the test script runs this under Xvfb";
  const fs::path dir = fs::temp_directory_path() / ("rc_shot_menu_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    auto opened = rc::PrefStore::open((dir / "p.sqlite").string());
    ASSERT_TRUE(opened.store) << opened.error;
    const rc::ScrambleCodec codec(rc::ScrambleCodec::shipped_definitions(), rc::ScrambleCodec::kDefaultSeparator);
    opened.store->set_string(codec.encrypt("QuorelCoins-") + "rcflight", codec.encrypt("1234567"));
  }
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(RC_BINARY_DIR) +
                          "/app/rcflight --dev --scene Menu --seconds 1.6 --seed 3 --set locale=en_US.UTF-8 --prefs " +
                          (dir / "p.sqlite").string() + " --screenshot " + (dir / "menu.png").string() + " > " +
                          (dir / "log.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Picture pic;
  SDL_Surface* raw = IMG_Load((dir / "menu.png").c_str());
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  pic.s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);

  // The coin icon: a gold disc 12 + 8 px from the left, 36 px below the top.
  const SDL_Color gold = pic.at(12 + 8 + 17, 480 - 36);
  EXPECT_TRUE(gold.r > 200 && gold.g > 130 && gold.b < 80) << int(gold.r) << "," << int(gold.g) << "," << int(gold.b);
  // "1,234,567" in light yellow on the dark panel, in the display's rectangle right of the icon.
  int text_columns = 0, first = 800, last = -1;
  for (int x = 62; x < 226; ++x) {
    bool lit = false;
    for (int y = 424; y < 464; ++y) {
      const SDL_Color c = pic.at(x, y);
      lit = lit || (c.r > 200 && c.g > 180 && c.b > 60 && c.b < 170);
    }
    if (lit) {
      ++text_columns;
      first = std::min(first, x);
      last = x;
    }
  }
  EXPECT_GT(text_columns, 40) << "the balance is drawn";
  EXPECT_LT(first, 70) << "it starts at the display's left edge";
  // Seven digits and two separators reach further than the first digits would alone.
  EXPECT_GT(last, 150);
  fs::remove_all(dir);
}

}  // namespace
