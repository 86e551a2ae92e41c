// The static scenery's pick: what lies behind a near round cover or out of view is left out,
// the rest comes grouped by mesh with each piece's own matrix and tint, and a round piece far
// away is drawn in a coarser form, each picked again from scratch every frame.
#include "platform/render/cull/static_pick.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace rc {
namespace {

// Meshes: 0 a box; 1, 2, 3 a cylinder at 32, 16 and 8 segments.
constexpr std::uint32_t kBox = 0, kCylinder = 1;

class StaticPickTest : public ::testing::Test {
 protected:
  static StaticPick::Piece piece(std::uint32_t family, vec3 at, vec3 size, float tint) {
    const mat4 model = model_matrix(at, quat(1, 0, 0, 0), size);
    const float radius = 0.5f * glm::length(size), round = family == kCylinder ? 0.5f * std::max(size.x, size.z) : 0.0f;
    return {{model, vec4(tint, 0, 0, 1)}, radius, round, family == kCylinder ? 1.0f : -1.0f, family};
  }
  void set(std::vector<StaticPick::Piece> pieces) {
    pick.set(std::move(pieces), {{0, 1}, {1, 3}}, {{0, 0}, {32, 1}, {16, 2}, {8, 3}}, 4);
  }
  // From the origin along +z, 800 x 480.
  void look(float fog_end = std::numeric_limits<float>::infinity()) {
    const mat4 view_proj =
        projection_matrix(60.0f, 800.0f / 480.0f, 0.3f, 1000.0f) * view_matrix(vec3(0.0f), quat(1, 0, 0, 0));
    pick.pick({view_proj, vec3(0.0f), 0.5f * 480.0f / std::tan(glm::radians(30.0f)), {800, 480}, fog_end});
  }
  // The tints drawn with `mesh`, in the order drawn.
  std::vector<float> drawn_with(std::uint32_t mesh) const {
    std::vector<float> tints;
    for (const StaticPick::Run& r : pick.runs())
      if (r.mesh == mesh)
        for (std::uint32_t i = r.first; i < r.first + r.count; ++i) tints.push_back(pick.instances()[i].tint.r);
    return tints;
  }

  StaticPick pick;
};

TEST_F(StaticPickTest, WhatIsBehindACoverOrOutOfViewIsLeftOutAndTheRestComesByMesh) {
  // Listed far first: the cover's cell is taken first, being nearer.
  set({piece(kBox, {-2, 0, 40}, vec3(1), 1),            // behind the cover
       piece(kBox, {20, 0, 40}, vec3(1), 2),            // beside it
       piece(kCylinder, {0, 0, 10}, {6, 8, 6}, 3),      // the cover
       piece(kBox, {0, 0, -20}, vec3(1), 4),            // behind the eye
       piece(kBox, {0, 18, 40}, vec3(1), 5),            // over the cover
       piece(kCylinder, {-15, 0, 30}, {2, 2, 2}, 6)});  // beside it, round
  look();
  EXPECT_EQ(pick.in_view(), 5u);
  EXPECT_EQ(pick.drawn(), 4u);
  EXPECT_EQ(drawn_with(kBox), (std::vector<float>{2, 5}));
  ASSERT_EQ(pick.instances().size(), 4u);
  std::uint32_t runs = 0;
  for (const StaticPick::Run& r : pick.runs()) runs += r.count;
  EXPECT_EQ(runs, 4u) << "every instance in exactly one run";
  const auto near = std::find_if(pick.instances().begin(), pick.instances().end(),
                                 [](const Instance& i) { return i.tint.r == 3.0f; });
  ASSERT_NE(near, pick.instances().end());
  EXPECT_EQ(vec3(near->model[3]), vec3(0, 0, 10)) << "each instance is its own piece's matrix";

  // The cover gone, next frame: everything in view is drawn.
  set({piece(kBox, {-2, 0, 40}, vec3(1), 1), piece(kBox, {0, 0, -20}, vec3(1), 4)});
  look();
  EXPECT_EQ(pick.drawn(), 1u);
  EXPECT_EQ(drawn_with(kBox), (std::vector<float>{1}));
}

// A cylinder 2 m across needs 32 segments for its outline to stay within half a pixel nearer
// than about 16 m, 16 to about 64 m, 8 farther. Each piece here has a cell of its own.
TEST_F(StaticPickTest, ARoundPieceFarAwayIsDrawnInTheCoarsestFormThatKeepsItsOutline) {
  struct Case {
    vec3 at;
    std::uint32_t mesh;
  };
  const Case cases[] = {{{-3, 0, 10}, 1}, {{0, 0, 40}, 2}, {{20, 0, 200}, 3}};
  std::vector<StaticPick::Piece> pieces;
  for (const Case& c : cases) pieces.push_back(piece(kCylinder, c.at, {2, 2, 2}, c.at.z));
  pieces.push_back(piece(kBox, {40, 0, 600}, vec3(4), 0));
  set(pieces);
  look();
  for (const Case& c : cases) EXPECT_EQ(drawn_with(c.mesh), std::vector<float>{c.at.z}) << "at " << c.at.z << " m";
  EXPECT_EQ(drawn_with(kBox).size(), 1u) << "a box has one form";
}

// Wholly in the fog, a piece is the fog's colour, as what lies behind it: it is left out. One
// whose centre lies in the fog and a corner short of it is drawn. Each has a cell of its own.
TEST_F(StaticPickTest, WhatLiesWhollyInTheFogIsLeftOut) {
  set({piece(kBox, {-50, 0, 100}, vec3(1), 1), piece(kBox, {0, 0, 200.5f}, vec3(2), 2),
       piece(kBox, {60, 0, 250}, vec3(2), 3), piece(kCylinder, {-100, 0, 400}, vec3(2), 4)});
  look(200.0f);
  EXPECT_EQ(pick.in_view(), 2u);
  EXPECT_EQ(drawn_with(kBox), (std::vector<float>{1, 2}));
  EXPECT_TRUE(drawn_with(kCylinder + 2).empty());
}

}  // namespace
}  // namespace rc
