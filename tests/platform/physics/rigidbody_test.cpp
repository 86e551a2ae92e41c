// Rigid bodies in the stepped world: gravity, queued velocity changes, rotation moves, poses
// written back to objects, game code placing a body, and bad values.
#include "physics_fixture.hpp"
#include "platform/physics/capsule_collider.hpp"

namespace rc::test {
namespace {

// Reads the body's velocity in its own fixed_update, right after queuing a change.
class Pusher : public Component {
 public:
  static void describe(Schema<Pusher>&) {}
  vec3 change{0.0f};
  std::vector<vec3> seen;
  void fixed_update() override {
    auto* rb = get_component<Rigidbody>();
    rb->add_velocity_change(change);
    seen.push_back(rb->velocity());
  }
};

TEST_F(PhysicsTest, GravityAcceleratesAFreeBodyAndThePoseIsWrittenBack) {
  GameObject& ball = object("Ball", vec3(0, 100, 0));
  Rigidbody& rb = body(ball);
  engine->run_safe_point();
  steps(50);
  EXPECT_NEAR(rb.velocity().y, -9.81f, 1e-3f);
  // Bullet integrates velocity first, then position: 50 steps of v_k * dt.
  const float fallen = 9.81f * 0.02f * 0.02f * (50.0f * 51.0f / 2.0f);
  // fallen is 9.81 * 0.0004 * 1275, about 5.003; the continuous formula would give 4.905, far
  // outside the tolerance.
  EXPECT_NEAR(ball.transform().position().y, 100.0f - fallen, 1e-3f);
  // Compared exactly, so writing the pose back may add no rounding error.
  EXPECT_EQ(ball.transform().position(), rb.position());
}

TEST_F(PhysicsTest, DragAndNoGravityFollowTheirFields) {
  GameObject& a = object("A", vec3(0, 0, 0));
  Rigidbody& rb = body(a, vec3(1.0f), false);
  rb.drag = 1.0f;
  engine->run_safe_point();
  rb.set_velocity(vec3(10, 0, 0));
  steps(1);
  // Drag divides by 1 + drag * step: 10 / 1.02 is about 9.8039. Multiplying by 1 - 0.02 would give
  // 9.8, which the tolerance keeps apart.
  EXPECT_NEAR(rb.velocity().x, 10.0f / (1.0f + 0.02f), 1e-3f);
  EXPECT_FLOAT_EQ(rb.velocity().y, 0.0f);
}

TEST_F(PhysicsTest, AQueuedVelocityChangeIsNotReadInItsStepAndIsAppliedByIt) {
  GameObject& a = object("A", vec3(0, 0, 0));
  Rigidbody& rb = body(a, vec3(1.0f), false);
  rb.mass = 50.0f;  // the change does not depend on the mass
  auto& pusher = a.add_component<Pusher>();
  pusher.change = vec3(0, 0, 1);
  engine->run_safe_point();
  steps(3);
  ASSERT_EQ(pusher.seen.size(), 3u);
  // The step that applies a change runs after fixed_update, so the three reads give 0, 1 and 2,
  // and only the read after the last step sees 3. An impulse of 1 on a mass of 50 would add 0.02
  // each time instead.
  EXPECT_EQ(pusher.seen[0], vec3(0.0f));
  EXPECT_NEAR(pusher.seen[1].z, 1.0f, 1e-5f);
  EXPECT_NEAR(pusher.seen[2].z, 2.0f, 1e-5f);
  EXPECT_NEAR(rb.velocity().z, 3.0f, 1e-5f);
}

TEST_F(PhysicsTest, MoveRotationIsPerformedByTheComingStep) {
  GameObject& a = object("A", vec3(0, 0, 0));
  Rigidbody& rb = body(a, vec3(1.0f), false);
  engine->run_safe_point();
  const quat target = euler_to_quat(vec3(0, 90, 0));
  rb.move_rotation(target);
  EXPECT_EQ(rb.rotation(), quat_identity());
  steps(1);
  EXPECT_NEAR(glm::dot(rb.rotation(), target), 1.0f, 1e-5f);
  EXPECT_NEAR(a.transform().forward().x, 1.0f, 1e-5f);  // a positive turn about y faces right
}

TEST_F(PhysicsTest, GameCodePlacingADynamicBodyMovesIt) {
  GameObject& a = object("A", vec3(0, 0, 0));
  Rigidbody& rb = body(a, vec3(1.0f), false);
  engine->run_safe_point();
  steps(1);
  // Only the object's transform is written; the next step has to notice the change and take it as
  // the body's pose instead of writing the old one back.
  a.transform().local_position = vec3(5, 6, 7);
  steps(1);
  // Without gravity or velocity the step adds nothing, so the pose can be compared exactly.
  EXPECT_EQ(rb.position(), vec3(5, 6, 7));
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
  GameObject& pad = object("Pad", vec3(0, 0, 0));
  Rigidbody& k = body(pad, vec3(4, 1, 4));
  // Set before the safe point, so the body is kinematic from the moment it enters the world.
  k.isKinematic = true;
  GameObject& crate = object("Crate", vec3(0, 1.0f, 0));
  body(crate);
  engine->run_safe_point();
  steps(20);
  // The pad's top is at 0.5 and the crate's half height is 0.5, so it rests with its centre at 1.
  EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f);
  for (int i = 0; i < 50; ++i) {
    // 0.02 each step is 1 unit per second, slow enough for contact to carry the crate along; after
    // 50 steps pad and crate are 1 higher.
    pad.transform().local_position.y += 0.02f;
    steps(1);
  }
  EXPECT_NEAR(k.position().y, 1.0f, 1e-4f);
  EXPECT_NEAR(crate.transform().position().y, 2.0f, 0.05f);
}

TEST_F(PhysicsTest, ASleepingBodyWakesWhenItsSupportGoes) {
  GameObject& ground = object("Ground", vec3(0, 0, 0));
  box(ground, vec3(20, 1, 20));
  GameObject& crate = object("Crate", vec3(0, 1.0f, 0));
  body(crate);
  engine->run_safe_point();
  steps(200);  // resting long enough for Bullet to put it to sleep
  ground.set_active(false);
  steps(25);
  // In 25 steps a free fall covers 9.81 * 0.0004 * 325, about 1.28, so an awake crate is near
  // -0.28; one still asleep would stay at 1.
  EXPECT_LT(crate.transform().position().y, 0.5f);
}

TEST_F(PhysicsTest, CollidersOnChildrenAndBeforeTheBodyJoinItsCompound) {
  GameObject& plane = object("Plane", vec3(0, 10, 0));
  box(plane, vec3(1, 0.5f, 3));  // listed before the body
  plane.add_component<Rigidbody>();
  GameObject& wing = plane.add_child("Wing");
  wing.transform().local_position = vec3(0, 0.3f, 0);
  box(wing, vec3(6, 0.1f, 1));
  GameObject& gear = plane.add_child("Gear");
  auto& wheel = gear.add_component<CapsuleCollider>();
  wheel.radius = 0.2f;
  wheel.height = 1.0f;
  wheel.direction = 0;
  engine->run_safe_point();
  const Rigidbody& rb = *plane.get_component<Rigidbody>();
  ASSERT_EQ(rb.colliders().size(), 3u);
  // The body's own collider comes first, then those of the children in the order they were added.
  EXPECT_EQ(&rb.colliders()[1]->object(), &wing);
  EXPECT_EQ(world->body_count(), 1u);
  steps(10);
  // The whole compound falls as one.
  EXPECT_LT(plane.transform().position().y, 10.0f);
  EXPECT_NEAR(wing.transform().position().y - plane.transform().position().y, 0.3f, 1e-4f);
}

TEST_F(PhysicsTest, ShapesThatCannotBeBuiltAreLoggedAndLeftOut) {
  GameObject& a = object("Flat", vec3(0, 0, 0));
  box(a, vec3(1, 0, 1));
  GameObject& b = object("Pill", vec3(0, 0, 0));
  b.add_component<CapsuleCollider>().direction = 3;
  GameObject& c = object("Heavy", vec3(0, 0, 0));
  c.add_component<Rigidbody>().mass = 0.0f;
  engine->run_safe_point();
  EXPECT_TRUE(log.contains("BoxCollider on Flat: size must be positive"));
  EXPECT_TRUE(log.contains("CapsuleCollider on Pill: direction must be 0, 1 or 2"));
  EXPECT_TRUE(log.contains("Rigidbody on Heavy: mass must be positive, using 1"));
  EXPECT_EQ(world->collider_count(), 0u);
  // A bad mass is replaced and the body still enters, while a bad shape is left out altogether.
  EXPECT_EQ(world->body_count(), 1u);
  steps(2);
}

TEST_F(PhysicsTest, TheWorldMayGoBeforeOrAfterTheEngine) {
  GameObject& a = object("A", vec3(0, 1, 0));
  body(a);
  engine->run_safe_point();
  steps(2);
  world.reset();  // the components drop their Bullet parts and the engine steps without physics
  steps(2);
  EXPECT_FALSE(a.get_component<Rigidbody>()->in_world());

  world = PhysicsWorld::install(*engine);
  GameObject& b = object("B", vec3(0, 1, 0));
  body(b);
  engine->run_safe_point();
  steps(2);
  engine.reset();  // the components leave the world first
  // The world outlives the engine here and must still answer, with nothing left in it.
  EXPECT_EQ(world->body_count(), 0u);
  world.reset();
}

}  // namespace
}  // namespace rc::test
