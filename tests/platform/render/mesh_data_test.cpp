// Procedural meshes: every shape is closed around its centre with faces winding outward, so
// back-face culling never hides the outside; the terrain follows its heights.
#include "platform/render/mesh_data.hpp"

#include <gtest/gtest.h>

#include <set>

namespace rc {
namespace {

TEST(MeshData, ShapesFitTheUnitBoxAndFaceOutward) {
  for (const char* shape : {"box", "cylinder", "cone", "sphere", "torus", "plane"}) {
    SCOPED_TRACE(shape);
    const MeshData m = make_shape(shape, 12);
    ASSERT_FALSE(m.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hi.z - lo.z, 1.0f, 1e-4f);
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 c = m.vertices[m.indices[i + 2]].position;
      const vec3 face = glm::cross(b - a, c - a);
      if (glm::length(face) < 1e-7f) continue;
      const vec3 centre = (a + b + c) / 3.0f;
      // The torus's inner wall faces its axis; every other face looks away from the centre.
      const vec3 from =
          std::string_view(shape) == "torus" ? glm::normalize(vec3(centre.x, 0, centre.z)) * 0.35f : vec3(0);
      if (std::string_view(shape) == "plane")
        EXPECT_GT(face.y, 0.0f);
      else
        EXPECT_GT(glm::dot(face, centre - from), 0.0f) << "triangle " << i / 3;
    }
  }
}

TEST(MeshData, UnknownShapeIsEmptyAndSegmentsAreClamped) {
  EXPECT_TRUE(make_shape("teapot", 12).empty());
  EXPECT_EQ(make_shape("cylinder", -5).vertices.size(), make_shape("cylinder", 3).vertices.size());
}

TEST(MeshData, TerrainFollowsTheGridAndTurnsRockyHigh) {
  // 3 x 2 samples, spacing 10 x 5: a ridge along the last column.
  const std::vector<float> h = {0, 0, 40, 0, 0, 40};
  const MeshData m = make_terrain(h, 3, 2, {10, 5}, {-10, 0, 100});
  ASSERT_EQ(m.vertices.size(), 6u);
  EXPECT_EQ(m.indices.size(), 2u * 2u * 3u);
  EXPECT_EQ(m.vertices[5].position, vec3(10, 40, 105));
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
               c = m.vertices[m.indices[i + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);  // faces up
  }
  const vec4 low = m.vertices[0].color, top = m.vertices[2].color;
  EXPECT_GT(low.g, low.r);  // grass
  EXPECT_LT(top.g - top.r, low.g - low.r);
  EXPECT_TRUE(make_terrain(h, 3, 3, {1, 1}, {}).empty());  // too few heights
}

TEST(MeshData, TerrainPartsDrawEachCellOnceAndBoxTheirVertices) {
  // 6 x 4 samples in parts of 2 x 2 cells: 3 x 2 parts, the last column and row of parts narrower.
  const int columns = 6, rows = 4;
  std::vector<float> h;
  for (int i = 0; i < columns * rows; ++i) h.push_back(float((i * 7) % 5));
  const MeshData whole = make_terrain(h, columns, rows, {1, 1}, {});
  const MeshData m = make_terrain(h, columns, rows, {1, 1}, {}, 2);
  EXPECT_TRUE(whole.parts.empty());
  ASSERT_EQ(m.parts.size(), 6u);
  EXPECT_EQ(m.indices.size(), whole.indices.size());
  std::uint32_t next = 0;
  std::multiset<std::set<std::uint32_t>> drawn, expected;
  for (std::size_t i = 0; i < whole.indices.size(); i += 3)
    expected.insert({whole.indices[i], whole.indices[i + 1], whole.indices[i + 2]});
  for (const MeshPart& p : m.parts) {
    EXPECT_EQ(p.first, next);  // the parts follow each other through the indices
    next += p.count;
    for (std::uint32_t i = p.first; i < p.first + p.count; i += 3) {
      drawn.insert({m.indices[i], m.indices[i + 1], m.indices[i + 2]});
      for (std::uint32_t k = i; k < i + 3; ++k) {
        const vec3 v = m.vertices[m.indices[k]].position;
        EXPECT_TRUE(glm::all(glm::lessThanEqual(p.lo, v)) && glm::all(glm::lessThanEqual(v, p.hi)));
      }
    }
  }
  EXPECT_EQ(next, m.indices.size());
  EXPECT_EQ(drawn, expected);
}

}  // namespace
}  // namespace rc
