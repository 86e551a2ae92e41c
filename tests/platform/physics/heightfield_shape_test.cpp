// The terrain's heightfield skips patches its boxes cannot touch, and still hands every caller
// exactly the triangles Bullet's own heightfield would.
#include "platform/physics/heightfield_shape.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>
#include <vector>

namespace rc::test {
namespace {

struct Triangle {
  btVector3 v[3];
  int part, index;
  bool operator==(const Triangle& o) const {
    return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2] && part == o.part && index == o.index;
  }
};

class Collect : public btTriangleCallback {
 public:
  void processTriangle(btVector3* t, int part, int index) override {
    seen.push_back({{t[0], t[1], t[2]}, part, index});
  }
  std::vector<Triangle> seen;
};

// Hills with a plateau and a pit, on a grid whose sides are no multiple of the block size.
std::vector<float> hills(int columns, int rows) {
  std::vector<float> h(std::size_t(columns) * std::size_t(rows));
  for (int z = 0; z < rows; ++z)
    for (int x = 0; x < columns; ++x)
      h[std::size_t(z) * std::size_t(columns) + std::size_t(x)] =
          (x > 20 && z < 6)   ? 9.0f
          : (x < 4 && z > 20) ? -6.0f
                              : 4.0f * std::sin(0.3f * float(x)) * std::cos(0.2f * float(z));
  return h;
}

std::vector<Triangle> triangles(const btConcaveShape& shape, btVector3 lo, btVector3 hi) {
  Collect c;
  shape.processAllTriangles(&c, lo, hi);
  return c.seen;
}

// Boxes high above, below, touching the plateau's top, in the pit, over the last partial block,
// off the grid, and a few thousand at random, over a field stretched and over one mirrored.
class HeightfieldShapeTest : public ::testing::TestWithParam<btVector3> {};

TEST_P(HeightfieldShapeTest, HandsOverTheSameTrianglesAsBulletsHeightfield) {
  constexpr int kColumns = 37, kRows = 29;
  const std::vector<float> h = hills(kColumns, kRows);
  HeightfieldShape fast(kColumns, kRows, h.data(), -6.0f, 9.0f);
  btHeightfieldTerrainShape plain(kColumns, kRows, h.data(), -6.0f, 9.0f, 1, false);
  const btVector3 scale = GetParam();
  fast.setLocalScaling(scale);
  plain.setLocalScaling(scale);

  // In cells and stored heights; shape space is these times the scale, heights less 1.5 first.
  std::vector<std::tuple<btVector3, btVector3>> boxes = {
      {{-1.5f, 15, -1}, {1.5f, 16, 1}},         // above every hill
      {{-1.5f, -20, -1}, {1.5f, -14, 1}},       // below every hill
      {{-20, -14, -17}, {20, 14, 17}},          // the whole field
      {{12.5f, 7.6f, -13}, {15, 8, -12}},       // just over the plateau's top...
      {{12.5f, 6.8f, -13}, {15, 8, -12}},       // ...and touching it
      {{-17.5f, -7.8f, 10}, {-15, -7.4f, 12}},  // down in the pit
      {{17, -1, 13.5f}, {20, 1, 15}},           // the last, partial block, partly off the grid
      {{25, -5, 20}, {30, 5, 25}},              // off the grid
      {{0, 0, 0}, {0, 0, 0}},                   // a point
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-22.0f, 22.0f), up(-10.0f, 12.0f), extent(0.0f, 3.0f);
  for (int i = 0; i < 3000; ++i) {
    const btVector3 lo(across(random), up(random), across(random));
    boxes.emplace_back(lo, lo + btVector3(extent(random), extent(random) * 0.5f, extent(random)));
  }

  int empty = 0, touched = 0;
  for (const auto& [cells_lo, cells_hi] : boxes) {
    // Into shape space, ordered again where the scale mirrors.
    const btVector3 a = (cells_lo - btVector3(0, 1.5f, 0)) * scale, b = (cells_hi - btVector3(0, 1.5f, 0)) * scale;
    btVector3 lo = a, hi = b;
    lo.setMin(b);
    hi.setMax(a);
    const std::vector<Triangle> expected = triangles(plain, lo, hi);
    ASSERT_EQ(triangles(fast, lo, hi), expected) << "box " << lo.x() << " " << lo.y() << " " << lo.z();
    (expected.empty() ? empty : touched) += 1;
  }
  // Both kinds of answer were asked for.
  EXPECT_GT(empty, 100);
  EXPECT_GT(touched, 100);
}

INSTANTIATE_TEST_SUITE_P(Scales, HeightfieldShapeTest,
                         ::testing::Values(btVector3(2.0f, 1.5f, 3.0f), btVector3(1.0f, -0.5f, 1.0f)));

}  // namespace
}  // namespace rc::test
