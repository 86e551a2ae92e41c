// Where static colliders sit: at their object's world pose when they enter the world, through the
// parent chain, and at the new pose once re-enabled after the object moved.
#include "physics_fixture.hpp"

namespace rc::test {
namespace {

TEST_F(PhysicsTest, AStaticColliderIsPlacedWhenEnabledAndAnewWhenEnabledAgain) {
  GameObject& row = object("Row", vec3(10, 0, 0));
  row.transform().local_rotation = euler_to_quat(vec3(0, 90, 0));  // the row's forward is +x
  GameObject& post = row.add_child("Post");
  post.transform().local_position = vec3(0, 0, 5);
  box(post, vec3(1, 10, 1));
  engine->run_safe_point();
  auto hits_at = [&](float x) {
    auto hit = world->raycast(vec3(x, 20, 0), vec3(x, -20, 0));
    return hit && hit->object == &post;
  };
  EXPECT_TRUE(hits_at(15.0f));

  // Moved while in the world: the collider stays until it enters the world again.
  post.transform().local_position = vec3(0, 0, -5);
  steps(2);
  EXPECT_TRUE(hits_at(15.0f));
  post.set_active(false);
  post.set_active(true);
  steps(1);
  EXPECT_TRUE(hits_at(5.0f));
  EXPECT_FALSE(hits_at(15.0f));
}

}  // namespace
}  // namespace rc::test
