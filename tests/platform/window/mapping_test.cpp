// Pure mappings of the window: the letterbox and pointer positions, gamepad dead zone, finger ids.
#include <gtest/gtest.h>

#include "platform/window/letterbox.hpp"
#include "platform/window/sdl_platform.hpp"

namespace rc {
namespace {

TEST(Letterbox, KeepsTheLayoutShapeAndCentresIt) {
  struct Case {
    int dw, dh;
    int x, y, w, h;
  };
  const Case cases[] = {
      {800, 480, 0, 0, 800, 480},     // exact
      {1000, 480, 100, 0, 800, 480},  // bars left and right
      {800, 600, 0, 60, 800, 480},    // bars top and bottom
      {1600, 960, 0, 0, 1600, 960},   // scaled up
      {400, 480, 0, 120, 400, 240},   // scaled down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dw) + "x" + std::to_string(c.dh));
    const Viewport vp = letterbox(c.dw, c.dh);
    EXPECT_EQ(vp.x, c.x);
    EXPECT_EQ(vp.y, c.y);
    EXPECT_EQ(vp.width, c.w);
    EXPECT_EQ(vp.height, c.h);
  }
  const Viewport degenerate = letterbox(0, 0);
  EXPECT_GE(degenerate.width, 1);
  EXPECT_GE(degenerate.height, 1);
}

TEST(Letterbox, MapsMouseAndTouchIntoTheGameScreenFromBottomLeft) {
  const Viewport vp = letterbox(1000, 480);
  const vec2 drawable(1000, 480);
  // The window's top-left corner of the picture is the game's (0, 480).
  EXPECT_EQ(window_to_screen(vp, {100, 0}, drawable, drawable), vec2(0, 480));
  EXPECT_EQ(window_to_screen(vp, {900, 480}, drawable, drawable), vec2(800, 0));
  // In a bar the position falls outside the screen, so nothing under it is hit.
  EXPECT_LT(window_to_screen(vp, {50, 240}, drawable, drawable).x, 0.0f);
  // A window measured in points over a drawable twice as large (high-DPI).
  const Viewport hi = letterbox(2000, 960);
  EXPECT_EQ(window_to_screen(hi, {500, 240}, {1000, 480}, {2000, 960}), vec2(800, 480));
  EXPECT_EQ(touch_to_screen(vp, {0.5f, 0.25f}, drawable), vec2(400, 360));
}

TEST(DeviceInput, StickDeadZoneThenFullRange) {
  EXPECT_EQ(stick_value(0), 0.0f);
  EXPECT_EQ(stick_value(7999), 0.0f);
  EXPECT_EQ(stick_value(-8000), 0.0f);
  EXPECT_FLOAT_EQ(stick_value(32767), 1.0f);
  EXPECT_FLOAT_EQ(stick_value(-32768), -1.0f);
  EXPECT_NEAR(stick_value(20384), 0.5f, 1e-3f);
}

TEST(DeviceInput, FingersGetTheLowestFreeIdFromOne) {
  FingerIds ids;
  EXPECT_EQ(ids.down(7, 100), 1);
  EXPECT_EQ(ids.down(7, 101), 2);
  EXPECT_EQ(ids.down(8, 100), 3);  // the same finger number on another touch device
  EXPECT_EQ(ids.up(7, 100), 1);
  EXPECT_EQ(ids.find(7, 100), 0);
  EXPECT_EQ(ids.down(7, 555), 1);
  EXPECT_EQ(ids.up(9, 9), 0);
}

}  // namespace
}  // namespace rc
