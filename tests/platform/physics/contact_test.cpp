// Contact and trigger calls: begin/end and enter/exit on both objects with the other collider's
// object, one call per object pair, a stable order, and handlers that load scenes or switch
// objects off while the calls go out.
#include "physics_fixture.hpp"

namespace rc::test {
namespace {

using ::testing::ElementsAre;

TEST_F(PhysicsTest, ABodyLandingAndLeavingGetsOneBeginAndOneEndOnBothSides) {
  GameObject& ground = object("Ground", vec3(0, 0, 0), "Runway");
  box(ground, vec3(20, 1, 20));
  recorder(ground);
  GameObject& plane = object("Plane", vec3(0, 1.2f, 0));
  Rigidbody& rb = plane.add_component<Rigidbody>();
  recorder(plane);
  // Two wheels on child objects touch the ground together.
  for (float x : {-1.0f, 1.0f}) {
    GameObject& wheel = plane.add_child(x < 0 ? "WheelL" : "WheelR");
    wheel.transform().local_position = vec3(x, -0.4f, 0);
    box(wheel, vec3(0.2f));
    recorder(wheel);
  }
  engine->run_safe_point();
  steps(30);
  EXPECT_THAT(calls, ElementsAre("Ground begin WheelL", "WheelL begin Ground", "Plane begin Ground",
                                 "Ground begin WheelR", "WheelR begin Ground"));
  calls.clear();
  rb.useGravity = false;
  rb.set_velocity(vec3(0, 5, 0));
  steps(10);
  EXPECT_THAT(calls, ElementsAre("Ground end WheelL", "WheelL end Ground", "Plane end Ground", "Ground end WheelR",
                                 "WheelR end Ground"));
  EXPECT_EQ(plane.find_child("WheelL")->tag(), "");
  EXPECT_EQ(ground.tag(), "Runway");
}

TEST_F(PhysicsTest, ATriggerReportsOverlapsWithoutPushing) {
  GameObject& gate = object("Gate", vec3(0, 0, 10), "Checkpoint");
  box(gate, vec3(4, 4, 1), true);
  recorder(gate);
  GameObject& plane = object("Plane", vec3(0, 0, 0));
  Rigidbody& rb = body(plane, vec3(1.0f), false);
  recorder(plane);
  engine->run_safe_point();
  rb.set_velocity(vec3(0, 0, 10));
  steps(100);  // 2 s at 10 units/s: through the gate and out
  EXPECT_THAT(calls, ElementsAre("Gate enter Plane", "Plane enter Gate", "Gate exit Plane", "Plane exit Gate"));
  EXPECT_NEAR(rb.velocity().z, 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, ATriggerOnABodyFollowsItAndIgnoresItsOwnBody) {
  GameObject& coin = object("Coin", vec3(0, 0, 5), "QuorelCoin");
  box(coin, vec3(1.0f), true);
  GameObject& plane = object("Plane", vec3(0, 0, 0));
  Rigidbody& rb = body(plane, vec3(1.0f), false);
  recorder(plane);
  GameObject& sensor = plane.add_child("Sensor");
  box(sensor, vec3(2.0f), true);
  recorder(sensor);
  engine->run_safe_point();
  rb.set_velocity(vec3(0, 0, 5));
  steps(80);
  // The larger sensor meets the coin first and leaves it last; the plane hears of it once.
  EXPECT_THAT(calls, ElementsAre("Sensor enter Coin", "Plane enter Coin", "Sensor exit Coin", "Plane exit Coin"));
}

TEST_F(PhysicsTest, AHandlerThatLoadsASceneStopsTheCalls) {
  GameObject& ground = object("Ground", vec3(0, 0, 0));
  box(ground, vec3(20, 1, 20));
  recorder(ground).react = [&](const std::string&, GameObject&) { engine->load_scene("Empty"); };
  GameObject& crate = object("Crate", vec3(0, 1.0f, 0));
  body(crate);
  recorder(crate);
  engine->run_safe_point();
  steps(10);
  EXPECT_THAT(calls, ElementsAre("Ground begin Crate"));
  EXPECT_EQ(engine->active_scene(), "Empty");
  EXPECT_EQ(world->body_count(), 0u);
  EXPECT_EQ(world->collider_count(), 0u);
}

TEST_F(PhysicsTest, ADeactivatedTriggerLeavesTheWorldAtOnce) {
  // The plane's collider is older than the coin's, so the plane hears first.
  GameObject& plane = object("Plane", vec3(0, 0, 0));
  body(plane, vec3(1.0f), false);
  recorder(plane).react = [&](const std::string& call, GameObject& other) {
    if (call == "enter") other.set_active(false);
  };
  GameObject& coin = object("Coin", vec3(0, 0, 0));
  box(coin, vec3(2.0f), true);
  recorder(coin);
  engine->run_safe_point();
  steps(5);
  // The coin was switched off before its own call; it gets no exit and is out of the world.
  EXPECT_THAT(calls, ElementsAre("Plane enter Coin"));
  EXPECT_EQ(world->collider_count(), 1u);

  calls.clear();
  coin.set_active(true);  // back in, still overlapping: a fresh enter
  steps(1);
  EXPECT_THAT(calls, ElementsAre("Plane enter Coin"));
}

TEST_F(PhysicsTest, DestroyingTheOtherObjectInAHandlerIsSafe) {
  GameObject& ground = object("Ground", vec3(0, 0, 0));
  box(ground, vec3(20, 1, 20));
  recorder(ground);
  GameObject& crate = object("Crate", vec3(0, 1.0f, 0));
  body(crate);
  recorder(crate).react = [&](const std::string&, GameObject& other) { engine->destroy(other); };
  engine->run_safe_point();
  steps(40);
  EXPECT_THAT(calls, ElementsAre("Ground begin Crate", "Crate begin Ground"));
  EXPECT_EQ(engine->find("Ground"), nullptr);
  EXPECT_LT(crate.transform().position().y, 0.0f);  // nothing holds it up any more
}

}  // namespace
}  // namespace rc::test
