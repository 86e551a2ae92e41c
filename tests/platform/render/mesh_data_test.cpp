// Procedural meshes: every shape is closed around its centre with faces winding outward, so
// back-face culling never hides the outside; the terrain follows its heights.
#include "platform/render/mesh_data.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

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

TEST(MeshData, CoarserTerrainFormsKeepThePartBorderAndMeasureTheirError) {
  // 17 x 17 samples in parts of 8 x 8 cells: each part has forms in cells 2 and 4 across. One
  // spike inside the first part is left out by both; a tilted plane is kept exactly.
  const int n = 17;
  for (const bool spike : {true, false}) {
    std::vector<float> h;
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x)
        h.push_back(spike ? (x == 3 && z == 3 ? 3.0f : 0.0f) : 0.5f * float(x) - 0.25f * float(z));
    const MeshData m = make_terrain(h, n, n, {1, 1}, {}, 8);
    ASSERT_EQ(m.parts.size(), 4u);
    for (std::size_t p = 0; p < m.parts.size(); ++p) {
      const MeshPart& part = m.parts[p];
      ASSERT_EQ(m.coarser.size(), m.parts.size());
      ASSERT_EQ(m.coarser[p].size(), 2u);
      // The edges used by one triangle only: the outline of what the indices cover.
      const auto outline = [&](std::uint32_t first, std::uint32_t count) {
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
        float area = 0.0f;
        for (std::uint32_t i = first; i < first + count; i += 3) {
          const std::uint32_t t[3] = {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
          const vec3 a = m.vertices[t[0]].position, b = m.vertices[t[1]].position, c = m.vertices[t[2]].position;
          EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);  // faces up
          area += 0.5f * glm::cross(b - a, c - a).y;
          for (int k = 0; k < 3; ++k) ++uses[std::minmax(t[k], t[(k + 1) % 3])];
        }
        std::set<std::pair<std::uint32_t, std::uint32_t>> border;
        for (const auto& [edge, count_of] : uses)
          if (count_of == 1) border.insert(edge);
        return std::pair(border, area);
      };
      const auto full = outline(part.first, part.count);
      EXPECT_EQ(full.first.size(), 32u);  // every sample round the part
      for (const CoarserForm& form : m.coarser[p]) {
        EXPECT_LT(form.count, part.count);
        const auto coarse = outline(form.first, form.count);
        EXPECT_EQ(coarse.first, full.first);  // meets its neighbours without gaps
        EXPECT_FLOAT_EQ(coarse.second, 64.0f);
        EXPECT_NEAR(form.error, spike && p == 0 ? 3.0f : 0.0f, 1e-5f) << "part " << p;
      }
    }
  }
}

}  // namespace
}  // namespace rc
