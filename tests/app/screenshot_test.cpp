// A real window under the test display: the program reaches free flight, flies, and its
// screenshot shows the landscape and both controls where the layout puts them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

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

// The menu as the program draws it in a window of the given size, read back as RGBA rows from
// the top-left; empty when the test display is too small for the window.
std::vector<std::uint8_t> menu_picture(int w, int h) {
  const fs::path dir =
      fs::temp_directory_path() / ("rc_shot_size_" + std::to_string(::getpid()) + "_" + std::to_string(w));
  fs::create_directories(dir);
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + std::string(RC_BINARY_DIR) +
                          "/app/rcflight --dev --scene Menu --seconds 0.5 --seed 3 --window-size " + size +
                          " --prefs " + (dir / "p.sqlite").string() + " --screenshot " + (dir / "menu.png").string() +
                          " > " + (dir / "log.txt").string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << size;
  std::vector<std::uint8_t> px;
  if (SDL_Surface* raw = IMG_Load((dir / "menu.png").c_str())) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    EXPECT_EQ(s->w, w);
    EXPECT_EQ(s->h, h);
    if (s->w == w && s->h == h)
      for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t(y) * s->pitch;
        px.insert(px.end(), row, row + std::ptrdiff_t(w) * 4);
      }
    SDL_FreeSurface(s);
  }
  fs::remove_all(dir);
  return px;
}

// The white title text in the upper third of a picture: its bounding box and its coverage.
struct Title {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  std::vector<float> white;  // by pixel, 0..1
  int w = 0;
  float at(int x, int y) const { return white[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};

Title find_title(const std::vector<std::uint8_t>& px, int w, int h) {
  Title t;
  t.w = w;
  t.white.resize(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h / 3; ++y)
    for (int x = 0; x < w; ++x) {
      const Uint8* p = &px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
      // How far the pixel went from the blue panel towards white, on the red channel.
      const float v = std::clamp((float(p[0]) - 90.0f) / (255.0f - 90.0f), 0.0f, 1.0f);
      const bool text = p[0] > 200 && p[1] > 200 && p[2] > 200;
      t.white[std::size_t(y) * std::size_t(w) + std::size_t(x)] = p[2] > 200 ? v : 0.0f;
      if (!text) continue;
      t.x0 = std::min(t.x0, x);
      t.y0 = std::min(t.y0, y);
      t.x1 = std::max(t.x1, x);
      t.y1 = std::max(t.y1, y);
    }
  return t;
}

// Large text at a phone's or a 1080p monitor's scale: the title is the 800 x 480 title scaled,
// glyph for glyph (a filled-up atlas once drew it with pieces of other glyphs).
TEST(ScreenshotTest, TheMenuTitleAtLargeScreenSizesIsTheSmallTitleScaled) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display; the test script runs this under Xvfb";
  SDL_Init(SDL_INIT_VIDEO);
  SDL_DisplayMode mode{};
  const bool fits = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w >= 2340 && mode.h >= 1080;
  SDL_Quit();
  if (!fits) GTEST_SKIP() << "the test display is smaller than 2340 x 1080 (scripts/test.sh makes it 2560 x 1440)";
  const std::vector<std::uint8_t> small_px = menu_picture(800, 480);
  ASSERT_FALSE(small_px.empty());
  const Title small = find_title(small_px, 800, 480);
  ASSERT_GT(small.x1 - small.x0, 100) << "the title is drawn at 800 x 480";
  for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{2340, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const std::vector<std::uint8_t> big_px = menu_picture(w, h);
    ASSERT_FALSE(big_px.empty());
    const Title big = find_title(big_px, w, h);
    const float scale = float(h) / 480.0f;
    const float small_w = float(small.x1 - small.x0 + 1), small_h = float(small.y1 - small.y0 + 1);
    EXPECT_NEAR(float(big.x1 - big.x0 + 1), small_w * scale, 4.0f + 0.02f * small_w * scale);
    EXPECT_NEAR(float(big.y1 - big.y0 + 1), small_h * scale, 4.0f + 0.02f * small_h * scale);
    // The big title sampled back at the small one's pixels: each small pixel against the mean of
    // the big pixels it stands for.
    double diff = 0.0;
    int n = 0;
    for (int y = small.y0; y <= small.y1; ++y)
      for (int x = small.x0; x <= small.x1; ++x) {
        const float bx0 = float(big.x0) + float(x - small.x0) * scale,
                    by0 = float(big.y0) + float(y - small.y0) * scale;
        float sum = 0.0f;
        int count = 0;
        for (int by = int(by0); by < int(by0 + scale); ++by)
          for (int bx = int(bx0); bx < int(bx0 + scale); ++bx)
            if (bx < w && by < h / 3) {
              sum += big.at(bx, by);
              ++count;
            }
        diff += std::abs(small.at(x, y) - (count ? sum / float(count) : 0.0f));
        ++n;
      }
    EXPECT_LT(diff / n, 0.08) << "mean difference per pixel of the title's box";
  }
}

}  // namespace
