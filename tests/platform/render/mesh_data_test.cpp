// Procedural meshes: every shape is closed around its centre with faces winding outward, so
// back-face culling never hides the outside; the terrain follows its heights.
#include <gtest/gtest.h>

#include "platform/render/mesh_data.hpp"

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
      const vec3 from = std::string_view(shape) == "torus" ? glm::normalize(vec3(centre.x, 0, centre.z)) * 0.35f : vec3(0);
      if (std::string_view(shape) == "plane") EXPECT_GT(face.y, 0.0f);
      else EXPECT_GT(glm::dot(face, centre - from), 0.0f) << "triangle " << i / 3;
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

}  // namespace
}  // namespace rc
