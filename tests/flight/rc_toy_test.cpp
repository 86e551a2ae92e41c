// The flight model on a real physics world: the 3-second wait, the throttle's rise, fall and
// floors, the turn rates, the pushes and the speed cap, and what contacts do.
#include "flight/rc_toy.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flight/rc_joystick.hpp"
#include "flight/rc_throttle.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

namespace rc {
namespace {

constexpr int kToyStepsPerSecond = 50;

class RCToyTest : public ::testing::Test {
 protected:
  RCToyTest() {
    log.set_console(false);
    register_physics_components(registry);
    registry.add<RCToy>("RCToy");
    registry.add<RCJoystick>("RCJoystick");
    registry.add<RCThrottle>("RCThrottle");
    std::vector<std::string> errors;
    resources.add_scene(
        parse_prototype(R"({"objects": []})", "Crashed.json", "Crashed", true, registry, resources, errors));
    engine = std::make_unique<Engine>(registry, resources, log, random);
    world = PhysicsWorld::install(*engine);
    stick = &engine->create_object("Stick").add_component<RCJoystick>();
    throttle = &engine->create_object("Throttle").add_component<RCThrottle>();
  }

  // An airplane in the air, away from everything; gravity off where a test needs exact numbers.
  RCToy& airplane(bool gravity = false, vec3 position = vec3(0, 50, 0), vec3 euler = vec3(0.0f)) {
    GameObject& o = engine->create_object("Airplane");
    o.transform().local_position = position;
    o.transform().local_rotation = euler_to_quat(euler);
    body = &o.add_component<Rigidbody>();
    body->useGravity = gravity;
    o.add_component<BoxCollider>().size = vec3(1, 0.4f, 2);
    toy = &o.add_component<RCToy>();
    engine->run_safe_point();
    return *toy;
  }
  GameObject& block(const std::string& name, vec3 position, vec3 size, const std::string& tag) {
    GameObject& o = engine->create_object(name);
    o.transform().local_position = position;
    o.set_tag(tag);
    o.add_component<BoxCollider>().size = size;
    return o;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine->frame(Engine::kFixedStep);
  }
  // Frames of the given lengths, over and over, for `seconds` of game time.
  void fly_frames(double seconds, const std::vector<double>& lengths) {
    const double end = engine->time() + seconds - 1e-9;
    for (std::size_t i = 0; engine->time() < end; ++i) engine->frame(lengths[i % lengths.size()]);
  }
  // Past the wait: canFly is true from the next step on.
  void wait_until_flying() {
    steps(3 * kToyStepsPerSecond);
    ASSERT_TRUE(toy->canFly);
  }
  // The throttle control's vertical value for a target of 0.01 … 1.01.
  void set_target(float target) { throttle->inputVector.z = (target - 0.01f) / 0.5f - 1.0f; }

  Log log;
  Random random{3};
  ComponentRegistry registry;
  Resources resources;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<PhysicsWorld> world;
  RCJoystick* stick = nullptr;
  RCThrottle* throttle = nullptr;
  Rigidbody* body = nullptr;
  RCToy* toy = nullptr;
};

TEST_F(RCToyTest, ActivationTakesTheSlotAndTheBodyAndWaitsThreeSeconds) {
  RCToy& t = airplane(true);
  EXPECT_EQ(RCToy::instance.get(), &t);
  EXPECT_EQ(t.m_Body, body);
  EXPECT_TRUE(t.onCollision);
  EXPECT_FALSE(t.canFly);
  stick->inputVector = vec3(1, 0, 1);
  throttle->inputVector = vec3(1, 0, 1);
  steps(3 * kToyStepsPerSecond - 1);
  EXPECT_FALSE(t.canFly);
  EXPECT_EQ(t.currentThrottle, 0.0f);
  EXPECT_EQ(t.m_EulerAngleVelocity, vec3(0.0f));
  // The body was left to gravity alone: no push, no turn.
  EXPECT_EQ(body->velocity().x, 0.0f);
  EXPECT_EQ(body->velocity().z, 0.0f);
  EXPECT_LT(body->velocity().y, -20.0f);
  EXPECT_EQ(body->rotation(), quat_identity());
  steps(1);
  EXPECT_TRUE(t.canFly);
  steps(1);
  EXPECT_FLOAT_EQ(t.currentThrottle, 0.001f);
}

TEST_F(RCToyTest, ThrottleFollowsItsTargetDownToTheFloorOfEachState) {
  struct Case {
    const char* name;
    bool on_runway;
    float start;
    float target;  // 0 = control untouched
    float expected;
    float tolerance;
  };
  const float fall = 0.001f / 1.5f;
  const Case cases[] = {
      {"untouched on the runway stays at 0", true, 0.0f, 0.0f, 0.0f, 0.0f},
      {"untouched on the runway falls to 0", true, 0.3f, 0.0f, 0.0f, fall},
      {"untouched in flight stops at 0.5", false, 0.8f, 0.0f, 0.5f, fall},
      {"lowest on the runway settles at 0.01", true, 0.3f, 0.01f, 0.01f, 0.001f},
      {"lowest in flight still stops at 0.5", false, 0.8f, 0.01f, 0.5f, fall},
      {"top rises past maxThrottle to 1.01", true, 0.95f, 1.01f, 1.01f, 0.001f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RCToy& t = airplane();
    wait_until_flying();
    t.currentThrottle = c.start;
    if (c.target == 0.0f)
      throttle->inputVector = vec3(0.0f);
    else
      set_target(c.target);
    for (int i = 0; i < 1000; ++i) {
      t.onCollision = c.on_runway;
      steps(1);
    }
    EXPECT_NEAR(t.currentThrottle, c.expected, c.tolerance + 1e-5f);
    EXPECT_GE(t.currentThrottle, c.expected - c.tolerance - 1e-5f);
    if (!c.on_runway) {
      EXPECT_LE(t.currentThrottle, 0.5f);
    }
    engine->destroy(t.object());
    steps(1);
  }
}

TEST_F(RCToyTest, TheThrottleRisesOneIncrementAndFallsOneBrakeStepPerPhysicsStep) {
  RCToy& t = airplane();
  wait_until_flying();
  throttle->inputVector.z = 1.0f;
  steps(10);
  EXPECT_NEAR(t.currentThrottle, 0.010f, 1e-6f);
  throttle->inputVector.z = 0.0f;
  steps(3);
  EXPECT_NEAR(t.currentThrottle, 0.010f - 3 * 0.001f / 1.5f, 1e-6f);
  // Faster frames or slower ones: the same per step.
  engine->frame(0.06);
  EXPECT_NEAR(t.currentThrottle, 0.010f - 6 * 0.001f / 1.5f, 1e-6f);
}

TEST_F(RCToyTest, TurnRatesFollowStickThrottleAndState) {
  struct Case {
    const char* name;
    bool on_runway;
    float throttle;
    vec3 stick;  // x horizontal, z vertical
    float yaw_input;
    vec3 expected;  // pitch, yaw, roll in degrees per second
  };
  const Case cases[] = {
      {"no roll on the runway", true, 0.5f, vec3(1, 0, 0), 0, vec3(0, 0, 0)},
      {"roll in flight at rate x throttle", false, 0.5f, vec3(1, 0, 0), 0, vec3(0, 0, -7.5f)},
      {"pitch at throttle 0.5", false, 0.5f, vec3(0, 0, 1), 0, vec3(3.75f, 0, 0)},
      {"pitch at throttle 1", true, 1.0f, vec3(0, 0, 1), 0, vec3(15, 0, 0)},
      {"yaw on the runway", true, 0.2f, vec3(0), 1, vec3(0, 10, 0)},
      {"yaw at any throttle", false, 0.9f, vec3(0), -1, vec3(0, -10, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RCToy& t = airplane();
    wait_until_flying();
    // A target equal to the throttle keeps it dithering within one increment.
    t.currentThrottle = c.throttle;
    t.increment = 0.0f;
    set_target(c.throttle);
    stick->inputVector = c.stick;
    throttle->inputVector.x = c.yaw_input;
    t.onCollision = c.on_runway;
    const quat before = body->rotation();
    steps(1);
    EXPECT_NEAR(t.m_EulerAngleVelocity.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(t.m_EulerAngleVelocity.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(t.m_EulerAngleVelocity.z, c.expected.z, 1e-4f);
    // The step turned the body by the rates times the step, in its own frame.
    const quat expected = before * euler_to_quat(c.expected * Engine::kFixedStep);
    EXPECT_NEAR(std::abs(glm::dot(body->rotation(), expected)), 1.0f, 1e-6f);
    engine->destroy(t.object());
    steps(1);
  }
}

TEST_F(RCToyTest, SignsTurnTheNoseAndWingsTheWayTheControlsSay) {
  RCToy& t = airplane();
  wait_until_flying();
  t.currentThrottle = 1.0f;
  t.increment = 0.0f;
  t.onCollision = false;
  stick->inputVector = vec3(1, 0, 1);  // right and up
  throttle->inputVector = vec3(1, 0, 0);
  steps(25);
  const Transform& tr = t.object().transform();
  EXPECT_GT(tr.forward().x, 0.0f);  // nose to the right
  EXPECT_LT(tr.forward().y, 0.0f);  // nose down
  EXPECT_LT(tr.right().y, 0.0f);    // right wing down: rolled right
}

TEST_F(RCToyTest, TurnsPerSecondAreTheSameWhateverTheFrameLength) {
  // Windowed play runs frames far shorter than the physics step, and slow devices longer ones.
  const std::vector<std::vector<double>> frames = {
      {0.02}, {0.005}, {0.05}, {0.013, 0.031, 0.007, 0.049, 0.002, 0.018, 0.03, 0.05}};
  for (const auto& lengths : frames) {
    SCOPED_TRACE("first frame " + std::to_string(lengths.front()) + " s of " + std::to_string(lengths.size()));
    RCToy& t = airplane();
    wait_until_flying();
    t.currentThrottle = 0.8f;
    t.increment = 0.0f;
    set_target(0.8f);
    t.onCollision = false;
    stick->inputVector = vec3(0.5f, 0, 0.5f);
    throttle->inputVector.x = 1.0f;
    const quat before = body->rotation();
    const long long steps_before = engine->fixed_step_count();
    fly_frames(2.0, lengths);
    EXPECT_EQ(engine->fixed_step_count() - steps_before, 100);
    // Pitch 0.5 × 15 × 0.8², yaw 10 and roll 0.5 × 15 × 0.8 degrees per second, for 2 s.
    const vec3 rates(4.8f, 10.0f, -6.0f);
    EXPECT_NEAR(t.m_EulerAngleVelocity.x, rates.x, 1e-4f);
    EXPECT_NEAR(t.m_EulerAngleVelocity.y, rates.y, 1e-4f);
    EXPECT_NEAR(t.m_EulerAngleVelocity.z, rates.z, 1e-4f);
    quat expected = before;
    for (int i = 0; i < 100; ++i) expected = glm::normalize(expected * euler_to_quat(rates * 0.02f));
    EXPECT_NEAR(std::abs(glm::dot(body->rotation(), expected)), 1.0f, 1e-6f);
    engine->destroy(t.object());
    steps(1);
  }
}

TEST_F(RCToyTest, PushesGoForwardAndStraightUpWhateverTheAttitudeAndTheCapActsBeforeThem) {
  struct Case {
    const char* name;
    vec3 attitude;  // Euler degrees: pitch, yaw, roll
  };
  const Case cases[] = {
      {"nose up and right", vec3(-30, 90, 0)},
      {"banked right", vec3(0, 20, -40)},
      {"nose down, banked left", vec3(25, -60, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Created in this attitude: nothing turns it while the controls are idle.
    RCToy& t = airplane(false, vec3(0, 50, 0), c.attitude);
    wait_until_flying();
    t.currentThrottle = 1.0f;
    t.increment = 0.0f;
    set_target(1.0f);
    const vec3 forward = t.object().transform().forward();
    ASSERT_NEAR(std::abs(glm::dot(body->rotation(), euler_to_quat(c.attitude))), 1.0f, 1e-5f);
    body->set_velocity(forward * 8.0f);
    steps(1);
    // 8 becomes exactly 5 before the step, which then adds the pushes: forward along the nose,
    // the lift along the world's up.
    const vec3 expected = forward * 5.0f + forward * 1.0f + vec3(0, 0.25f, 0);
    EXPECT_NEAR(body->velocity().x, expected.x, 1e-4f);
    EXPECT_NEAR(body->velocity().y, expected.y, 1e-4f);
    EXPECT_NEAR(body->velocity().z, expected.z, 1e-4f);
    engine->destroy(t.object());
    steps(1);
  }
}

TEST_F(RCToyTest, TheSpeedLimitFollowsTheThrottle) {
  struct Case {
    float throttle;
    float limit;
  };
  for (const Case c : {Case{1.0f, 5.0f}, Case{0.5f, 1.25f}, Case{0.2f, 0.4f}}) {
    SCOPED_TRACE(c.throttle);
    RCToy& t = airplane();
    wait_until_flying();
    t.currentThrottle = c.throttle;
    t.increment = 0.0f;
    t.throttleRate = 0.0f;  // no pushes: the velocity after the step is the capped one
    set_target(c.throttle);
    body->set_velocity(vec3(0, 0, 20));
    steps(1);
    EXPECT_NEAR(body->velocity().z, c.limit, 1e-5f);
    body->set_velocity(vec3(0, 0, c.limit * 0.5f));
    steps(1);
    EXPECT_NEAR(body->velocity().z, c.limit * 0.5f, 1e-5f);  // below the limit: untouched
    engine->destroy(t.object());
    steps(1);
  }
}

TEST_F(RCToyTest, ThrottleZeroOnTheRunwayStopsTheCarriedVelocityEveryStep) {
  RCToy& t = airplane();
  wait_until_flying();
  body->set_velocity(vec3(3, -2, 4));
  steps(1);
  EXPECT_EQ(body->velocity(), vec3(0.0f));
  EXPECT_EQ(t.currentThrottle, 0.0f);
}

TEST_F(RCToyTest, RunwayContactsNeverCrashAndSwitchTheState) {
  block("Strip", vec3(0, 0, 0), vec3(10, 1, 100), "Runway");
  RCToy& t = airplane(true, vec3(0, 0.8f, 0));
  steps(10);
  EXPECT_TRUE(t.onCollision);
  EXPECT_TRUE(engine->scene_loads().empty());
  // Lifted off: the contact ends and the airplane is in flight.
  body->set_velocity(vec3(0, 4, 0));
  steps(5);
  EXPECT_FALSE(t.onCollision);
  // Back down onto the runway: on it again, still no crash.
  steps(60);
  EXPECT_TRUE(t.onCollision);
  EXPECT_TRUE(engine->scene_loads().empty());
}

TEST_F(RCToyTest, AnyOtherContactLoadsCrashedAtOnce) {
  for (const char* tag : {"", "Untagged", "runway", "Checkpoint"}) {
    SCOPED_TRACE(tag);
    engine->load_scene_now("Crashed");
    stick = &engine->create_object("Stick").add_component<RCJoystick>();
    throttle = &engine->create_object("Throttle").add_component<RCThrottle>();
    block("Tree", vec3(0, 0, 0), vec3(2, 1, 2), tag);
    airplane(true, vec3(0, 0.7f, 0));  // resting on the block from the start
    const std::size_t loads = engine->scene_loads().size();
    steps(1);
    ASSERT_EQ(engine->scene_loads().size(), loads + 1);
    EXPECT_EQ(engine->scene_loads().back().name, "Crashed");
    // Synchronous: taken in the same frame, the airplane is gone already.
    EXPECT_EQ(engine->scene_loads().back().frame, engine->frame_count());
    EXPECT_EQ(engine->find("Airplane"), nullptr);
  }
}

}  // namespace
}  // namespace rc
