// The view conversion from the game's left-handed scene to GL, and the box test culling uses.
#include "platform/render/cull/view_math.hpp"

#include <gtest/gtest.h>

namespace rc {
namespace {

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
