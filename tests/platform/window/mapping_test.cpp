// Pure mappings of the window: the screen viewport and pointer positions, gamepad dead zone, finger ids.
#include <gtest/gtest.h>

#include "platform/window/letterbox.hpp"
#include "platform/window/sdl_platform.hpp"

namespace rc {
namespace {

// The scale is the smaller of width / 800 and height / 480: 2340 x 1080 gives min(2.925, 2.25) =
// 2.25. The viewport itself keeps the drawable's full size, with no bars.
TEST(ScreenViewport, FillsTheDrawableWithTheUiScaleOfItsSmallerRatio) {
  struct Case {
    int dw, dh;
    float scale;
  };
  const Case cases[] = {
      {800, 480, 1.0f}, {1000, 480, 1.0f}, {800, 600, 1.0f}, {1600, 960, 2.0f}, {400, 480, 0.5f}, {2340, 1080, 2.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dw) + "x" + std::to_string(c.dh));
    const Viewport vp = screen_viewport(c.dw, c.dh);
    EXPECT_EQ(vp.x, 0);
    EXPECT_EQ(vp.y, 0);
    EXPECT_EQ(vp.width, c.dw);
    EXPECT_EQ(vp.height, c.dh);
    EXPECT_FLOAT_EQ(vp.scale, c.scale);
  }
  // An empty drawable still has to yield a viewport at least one pixel wide and high.
  const Viewport degenerate = screen_viewport(0, 0);
  EXPECT_GE(degenerate.width, 1);
  EXPECT_GE(degenerate.height, 1);
}

TEST(ScreenViewport, MapsMouseAndTouchIntoTheGameScreenFromBottomLeft) {
  const Viewport vp = screen_viewport(1000, 480);
  const vec2 drawable(1000, 480);
  // Window y runs down from the top and screen y up from the bottom, so the window's origin lands
  // at y = 480.
  EXPECT_EQ(window_to_screen(vp, {0, 0}, drawable, drawable), vec2(0, 480));
  EXPECT_EQ(window_to_screen(vp, {1000, 480}, drawable, drawable), vec2(1000, 0));
  EXPECT_EQ(window_to_screen(vp, {50, 240}, drawable, drawable), vec2(50, 240));
  // A window measured in points over a drawable twice as large (high-DPI).
  const Viewport hi = screen_viewport(2000, 960);
  // Doubled to drawable pixels the point is (1000, 480) from the top; flipped, 960 - 480 = 480.
  EXPECT_EQ(window_to_screen(hi, {500, 240}, {1000, 480}, {2000, 960}), vec2(1000, 480));
  // Touch positions are fractions of the window: x = 0.5 * 1000, y = (1 - 0.25) * 480.
  EXPECT_EQ(touch_to_screen(vp, {0.5f, 0.25f}, drawable), vec2(500, 360));
}

TEST(DeviceInput, StickDeadZoneThenFullRange) {
  EXPECT_EQ(stick_value(0), 0.0f);
  EXPECT_EQ(stick_value(7999), 0.0f);
  EXPECT_EQ(stick_value(-8000), 0.0f);
  EXPECT_FLOAT_EQ(stick_value(32767), 1.0f);
  EXPECT_FLOAT_EQ(stick_value(-32768), -1.0f);
  // The range past the dead zone is stretched to 0..1: (20384 - 8000) / (32767 - 8000) is about
  // 0.5.
  EXPECT_NEAR(stick_value(20384), 0.5f, 1e-3f);
}

TEST(DeviceInput, FingersGetTheLowestFreeIdFromOne) {
  FingerIds ids;
  EXPECT_EQ(ids.down(7, 100), 1);
  EXPECT_EQ(ids.down(7, 101), 2);
  EXPECT_EQ(ids.down(8, 100), 3);  // the same finger number on another touch device
  EXPECT_EQ(ids.up(7, 100), 1);
  EXPECT_EQ(ids.find(7, 100), 0);
  // Id 1 is free again while 2 and 3 are still held, so the new finger gets 1 and not 4.
  EXPECT_EQ(ids.down(7, 555), 1);
  EXPECT_EQ(ids.up(9, 9), 0);
}

}  // namespace
}  // namespace rc
