// The occlusion buffer hides only what lies wholly behind covers: never what shows through a gap,
// beside or above a cover, level with it, or reaches past the near plane.
#include "platform/render/cull/occlusion_buffer.hpp"

#include <gtest/gtest.h>

namespace rc {
namespace {

// An 800 x 480 view from the origin along +z; covers are upright rectangles facing it.
class OcclusionBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { buffer.clear(view_proj, 800, 480); }
  bool cover(float x0, float x1, float y0, float y1, float z) {
    const vec3 corners[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    return buffer.add(corners);
  }
  // Two covers 4 m wide at 10 m with a 0.2 m gap (about 8 pixels) between them.
  bool cover_both_sides_of_a_gap() {
    return cover(-4.0f, -0.1f, -2.0f, 2.0f, 10.0f) && cover(0.1f, 4.0f, -2.0f, 2.0f, 10.0f);
  }
  bool box_hidden(vec3 centre, vec3 half) const { return buffer.hidden(centre - half, centre + half); }
  // A cylinder (top 1) or a cone (top 0) about `centre` from its round end at centre - axis, with
  // the radius `radius` across both the axis and z.
  bool round_hidden(vec3 centre, vec3 axis, float radius, float top) const {
    const vec3 across = axis.x != 0.0f ? vec3(0, radius, 0) : vec3(radius, 0, 0);
    return buffer.hidden_round(buffer.clip(centre), buffer.clip_direction(across), buffer.clip_direction(axis),
                               buffer.clip_direction({0, 0, radius}), top);
  }

  const mat4 view_proj =
      projection_matrix(60.0f, 800.0f / 480.0f, 0.3f, 1000.0f) * view_matrix(vec3(0.0f), quat(1, 0, 0, 0));
  OcclusionBuffer buffer;
};

TEST_F(OcclusionBufferTest, HidesOnlyWhatEveryCoveredSampleHidesNearer) {
  ASSERT_TRUE(cover_both_sides_of_a_gap());
  struct Case {
    const char* what;
    vec3 centre, half;
    bool hidden;
  };
  const Case cases[] = {
      {"behind the left cover", {-1.5f, 0, 30}, {0.5f, 0.5f, 0.5f}, true},
      {"behind the gap", {0, 0, 30}, {0.05f, 0.5f, 0.05f}, false},
      {"reaching past the cover's side", {12.0f, 0, 30}, {0.5f, 0.5f, 0.5f}, false},
      {"reaching over the cover's top", {-1.5f, 6.2f, 30}, {0.5f, 0.5f, 0.5f}, false},
      {"just under the cover's top", {-1.5f, 4.5f, 30}, {0.5f, 0.5f, 0.5f}, true},
      {"level with the cover", {-1.5f, 0, 10.5f}, {0.5f, 0.5f, 0.5f}, false},
      {"in front of the cover", {-1.5f, 0, 5}, {0.2f, 0.2f, 0.2f}, false},
      {"through the near plane", {-1.5f, 0, 0.4f}, {0.05f, 0.05f, 0.3f}, false},
      {"beside the view, off the picture", {0, 0, -30}, {0.5f, 0.5f, 0.5f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(box_hidden(c.centre, c.half), c.hidden) << c.what;
}

// At 30 m the gap's edges lie at x = -0.3 and 0.3, the covers' tops at y = 6; a sample there
// spans about 0.07 m.
TEST_F(OcclusionBufferTest, RoundShapesAreJudgedByTheirOwnOutline) {
  ASSERT_TRUE(cover_both_sides_of_a_gap());
  struct Case {
    const char* what;
    vec3 centre, axis;
    float radius, top;
    bool hidden;
  };
  const Case cases[] = {
      {"upright, behind the left cover", {-1.5f, 0, 30}, {0, 1, 0}, 0.5f, 1, true},
      {"upright and thin, behind the gap", {0, 0, 30}, {0, 1, 0}, 0.05f, 1, false},
      {"upright, its side a sample into the gap", {-0.73f, 0, 30}, {0, 1, 0}, 0.5f, 1, false},
      {"upright, its side short of the gap", {-0.9f, 0, 30}, {0, 1, 0}, 0.5f, 1, true},
      {"lying across, its end a sample into the gap", {-1.88f, 0, 30}, {1.65f, 0, 0}, 0.3f, 1, false},
      {"lying across, its end short of the gap", {-2.05f, 0, 30}, {1.65f, 0, 0}, 0.3f, 1, true},
      {"a cone, its tip over the covers' top", {-1.5f, 3.5f, 30}, {0, 3, 0}, 0.5f, 0, false},
      {"a cone, under the covers' top", {-1.5f, 2.5f, 30}, {0, 3, 0}, 0.5f, 0, true},
      {"through the near plane", {-1.5f, 0, 0.5f}, {0, 0.05f, 0}, 0.4f, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(round_hidden(c.centre, c.axis, c.radius, c.top), c.hidden) << c.what;

  // Under a gable a cone is hidden by its outline though its rectangle's top corners stand out;
  // a cylinder as large is not.
  buffer.clear(view_proj, 800, 480);
  const vec3 gable[3] = {{-4, -2, 10}, {4, -2, 10}, {0, 2, 10}};
  ASSERT_TRUE(buffer.add(gable));
  EXPECT_TRUE(round_hidden({0, 0, 30}, {0, 5, 0}, 5.0f, 0));
  EXPECT_FALSE(round_hidden({0, 0, 30}, {0, 5, 0}, 5.0f, 1));
}

TEST_F(OcclusionBufferTest, CoversMeetingEdgeToEdgeHideWhatIsBehindTheSeam) {
  ASSERT_TRUE(cover(-4.0f, 0.0f, -2.0f, 2.0f, 10.0f));
  ASSERT_TRUE(cover(0.0f, 4.0f, -2.0f, 2.0f, 10.0f));
  EXPECT_TRUE(box_hidden({0, 0, 30}, {0.5f, 0.5f, 0.5f}));
  // A cover a pixel wide covers no sample with room to spare: nothing behind it is hidden.
  buffer.clear(view_proj, 800, 480);
  EXPECT_FALSE(cover(-0.005f, 0.005f, -2.0f, 2.0f, 10.0f) && box_hidden({0, 0, 30}, {0.01f, 0.5f, 0.01f}));
}

TEST_F(OcclusionBufferTest, ClearingForgetsTheCoversAndATooLargeViewJudgesNothing) {
  ASSERT_TRUE(cover(-4.0f, 4.0f, -2.0f, 2.0f, 10.0f));
  ASSERT_TRUE(box_hidden({0, 0, 30}, {0.5f, 0.5f, 0.5f}));
  buffer.clear(view_proj, 800, 480);
  EXPECT_FALSE(box_hidden({0, 0, 30}, {0.5f, 0.5f, 0.5f}));
  buffer.clear(view_proj, 4000, 3000);
  EXPECT_FALSE(cover(-4.0f, 4.0f, -2.0f, 2.0f, 10.0f));
  EXPECT_FALSE(box_hidden({0, 0, 30}, {0.5f, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace rc
