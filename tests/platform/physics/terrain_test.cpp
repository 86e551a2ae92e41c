// The terrain's heights: hills from the seed, flat areas, and a height query that agrees with the
// collider the physics world builds from the same grid.
#include "platform/physics/terrain.hpp"

#include "physics_fixture.hpp"
#include "platform/physics/terrain_collider.hpp"

namespace rc::test {
namespace {

// A fixture that puts one known piece of land in the scene, so the tests share the same numbers
// for size, relief and flat area.
class TerrainTest : public PhysicsTest {
 protected:
  Terrain& land(vec3 position = vec3(0.0f)) {
    GameObject& o = object("Land", position, "Ground");
    auto& t = o.add_component<Terrain>();
    // With 65 samples a side there are 64 cells, so a cell is 200 / 64 = 3.125 wide in x and 100 /
    // 64 = 1.5625 in z.
    t.size = vec2(200, 100);
    t.resolution = 65;
    t.hillHeight = 20;
    t.hillSize = 30;
    t.seed = 4;
    // Read as minX, minZ, maxX, maxZ, height: flat at height 2 for x from -10 to 10 and z from -40
    // to 40.
    t.flatAreas = {-10, -40, 10, 40, 2};
    t.flatMargin = 10;
    o.add_component<TerrainCollider>();
    return t;
  }
};

TEST_F(TerrainTest, HeightsHaveHillsAndTheFlatAreaIsFlat) {
  Terrain& t = land();
  // Added components are run through a safe point before anything is asked of them.
  engine->run_safe_point();
  ASSERT_EQ(t.samples(), 65);
  EXPECT_EQ(t.heights().size(), 65u * 65u);
  EXPECT_GT(t.max_height() - t.min_height(), 5.0f);
  EXPECT_LE(t.max_height(), 20.0f);
  // One cell inside the area's edges, so no sample outside it takes part.
  for (float z : {-36.0f, 0.0f, 36.0f})
    for (float x : {-6.0f, 3.3f, 6.0f}) EXPECT_FLOAT_EQ(t.height(x, z), 2.0f) << x << "," << z;
  // The same seed gives the same land.
  GameObject& o = object("Twin", vec3(0.0f));
  // Each field that was set on the first terrain is copied, since a difference in one could change
  // the grid. No safe point runs before the twin's heights are compared.
  auto& twin = o.add_component<Terrain>();
  twin.size = t.size;
  twin.resolution = t.resolution;
  twin.hillHeight = t.hillHeight;
  twin.hillSize = t.hillSize;
  twin.seed = t.seed;
  twin.flatAreas = t.flatAreas;
  twin.flatMargin = t.flatMargin;
  EXPECT_EQ(twin.heights(), t.heights());
}

// The object is moved off the origin on all three axes, so a query that forgot the offset would
// miss the collider's surface.
TEST_F(TerrainTest, TheHeightQueryMatchesTheColliderSurface) {
  Terrain& t = land(vec3(5, -3, 7));
  engine->run_safe_point();
  for (vec2 p : {vec2(-80, -30), vec2(51.3f, 12.7f), vec2(-33.3f, 44.4f), vec2(70.1f, -47.9f), vec2(0, 0)}) {
    // The points are local to the land: (-80, -30) becomes (-75, 100, -23) in the world, and the
    // ray runs down to y = -100.
    const vec3 top(p.x + 5, 100, p.y + 7);
    auto hit = world->raycast(top, top - vec3(0, 200, 0));
    ASSERT_TRUE(hit) << p.x << "," << p.y;
    EXPECT_EQ(hit->object->name(), "Land");
    EXPECT_NEAR(hit->point.y, t.world_height(top), 1e-3f) << p.x << "," << p.y;
  }
}

TEST_F(TerrainTest, ABodyComesToRestOnTheFlatArea) {
  land();
  GameObject& crate = object("Crate", vec3(0, 4, 0));
  body(crate);
  recorder(crate);
  engine->run_safe_point();
  steps(100);
  // The flat height 2 plus 0.5 from the crate's centre to its underside.
  EXPECT_NEAR(crate.transform().position().y, 2.5f, 0.05f);
  EXPECT_THAT(calls, ::testing::ElementsAre("Crate begin Land"));
}

TEST_F(TerrainTest, BadFieldsAreLoggedAndReplaced) {
  GameObject& o = object("Odd", vec3(0.0f));
  auto& t = o.add_component<Terrain>();
  t.resolution = 1;
  t.size = vec2(0, 10);
  // Three numbers do not make up a whole area of five.
  t.flatAreas = {1, 2, 3};
  GameObject& bare = object("Bare", vec3(0.0f));
  bare.add_component<TerrainCollider>();
  engine->run_safe_point();
  EXPECT_EQ(t.samples(), 2);
  // One bad side replaces both: the valid 10 is dropped too.
  EXPECT_EQ(t.extent(), vec2(1.0f));
  EXPECT_TRUE(log.contains("Terrain on Odd: resolution must be from 2 to 1025, using 2"));
  EXPECT_TRUE(log.contains("Terrain on Odd: size must be positive, using 1 x 1"));
  EXPECT_TRUE(log.contains("Terrain on Odd: flatAreas takes five numbers per area (minX, minZ, maxX, maxZ, height)"));
  EXPECT_TRUE(log.contains("TerrainCollider on Bare: the object has no Terrain"));
}

}  // namespace
}  // namespace rc::test
