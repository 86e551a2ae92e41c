// Pure mappings: the letterbox and pointer positions, gamepad dead zone, finger ids, and the
// view conversion from the game's left-handed scene to GL.
#include <gtest/gtest.h>

#include "platform/render/device_input.hpp"
#include "platform/render/letterbox.hpp"
#include "platform/render/utf8.hpp"
#include "platform/render/view_math.hpp"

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

TEST(Utf8, DecodesAndReplacesBrokenBytes) {
  EXPECT_EQ(decode_utf8("a\xC3\xA9\xE2\x82\xAC"), (std::vector<char32_t>{U'a', U'\u00E9', U'\u20AC'}));
  EXPECT_EQ(decode_utf8("\xF0\x9F\x98\x80"), (std::vector<char32_t>{U'\U0001F600'}));
  EXPECT_EQ(decode_utf8("x\xC3"), (std::vector<char32_t>{U'x', U'\uFFFD'}));
  EXPECT_EQ(decode_utf8("\xFFz"), (std::vector<char32_t>{U'\uFFFD', U'z'}));
}

TEST(ViewMath, CameraLooksAlongPlusZWithXRightAndYUp) {
  const mat4 vp = projection_matrix(60.0f, 800.0f / 480.0f, 0.3f, 1000.0f) * view_matrix(vec3(0), quat_identity());
  const auto ndc = [&](vec3 p) {
    const vec4 c = vp * vec4(p, 1.0f);
    return vec3(c) / c.w;
  };
  EXPECT_NEAR(ndc({0, 0, 10}).x, 0.0f, 1e-5f);
  EXPECT_GT(ndc({0, 0, 10}).z, -1.0f);
  EXPECT_LT(ndc({0, 0, 10}).z, 1.0f);
  EXPECT_GT(ndc({1, 0, 10}).x, 0.0f);
  EXPECT_GT(ndc({0, 1, 10}).y, 0.0f);
  EXPECT_LT((vp * vec4(0, 0, -10, 1)).w, 0.0f);  // behind the camera
  // A camera turned 90 degrees about y looks along +x, the game's "right".
  const mat4 turned = projection_matrix(60.0f, 1.0f, 0.3f, 100.0f) * view_matrix(vec3(0), euler_to_quat({0, 90, 0}));
  const vec4 c = turned * vec4(10, 0, 0, 1);
  EXPECT_GT(c.w, 0.0f);
  EXPECT_NEAR(c.x / c.w, 0.0f, 1e-4f);
}

TEST(ViewMath, ABoxIsLeftOutOnlyWhenWhollyOutsideTheView) {
  // Looking along +z from the origin, 90 degrees each way, 1 to 100 ahead.
  const mat4 vp = projection_matrix(90.0f, 1.0f, 1.0f, 100.0f) * view_matrix(vec3(0), quat_identity());
  struct Case {
    const char* what;
    vec3 lo, hi;
    bool in_view;
  };
  const Case cases[] = {
      {"ahead", {-1, -1, 9}, {1, 1, 11}, true},
      {"across the left edge", {-12, -1, 9}, {-9, 1, 11}, true},
      {"left of the view", {-14, -1, 9}, {-12, 1, 11}, false},
      {"above the view", {-1, 12, 9}, {1, 14, 11}, false},
      {"behind", {-1, -1, -11}, {1, 1, -9}, false},
      {"beyond the far plane", {-1, -1, 101}, {1, 1, 120}, false},
      {"around the camera", {-5, -5, -5}, {5, 5, 5}, true},
      // Every corner is out, but each beyond a different plane: the box spans the view.
      {"spanning the view", {-300, -300, 50}, {300, 300, 60}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(box_in_view(vp, c.lo, c.hi), c.in_view);
  }
}

}  // namespace
}  // namespace rc
