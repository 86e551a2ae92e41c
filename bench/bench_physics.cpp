// The cost of one fixed step of the flight scene (landscape, runways, trees, an airplane flown
// by RCToy, all through Engine::frame) against Bullet alone stepping the same shapes, and the heap
// allocations of steady flight. Allocations are counted by replacing the C allocator, which
// operator new and Bullet both go through.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "alloc_counter.hpp"
#include "app/components/component_list.hpp"
#include "flight/rc_joystick.hpp"
#include "flight/rc_throttle.hpp"
#include "flight/rc_toy.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

namespace rc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStepsPerSecond = 50;

// The flight scene in steady flight: the Sport model took off from the first start point at full
// throttle, then holds a throttle just above level flight and circles with full yaw.
class FlightScene {
 public:
  FlightScene() {
    log_.set_console(false);
    log_.set_recording(false);
    register_all_components(registry_);
    const auto errors = load_content(RC_SOURCE_DIR "/content", registry_, resources_);
    if (!errors.empty()) {
      std::fprintf(stderr, "content refused: %s\n", errors.front().c_str());
      return;
    }
    engine_ = std::make_unique<Engine>(registry_, resources_, log_, random_);
    world_ = PhysicsWorld::install(*engine_);
    engine_->instantiate(*resources_.find("Flight/Landscape"));
    engine_->instantiate(*resources_.find("Mission0"));
    throttle_ = &engine_->create_object("Throttle").add_component<RCThrottle>();
    engine_->create_object("Stick").add_component<RCJoystick>();
    engine_->run_safe_point();
    GameObject* start = engine_->find_with_tag("RunwayStartpoint");
    plane_ = engine_->instantiate(*resources_.find("Airplanes/Sport"));
    plane_->transform().set_position(start->transform().position());
    plane_->transform().set_rotation(start->transform().rotation());
    engine_->run_safe_point();
    frames(3 * kStepsPerSecond);
    throttle_->inputVector.z = 1.0f;
    frames(30 * kStepsPerSecond);
    // A target of 0.79: the lift just beats gravity, so the airplane climbs very slowly.
    throttle_->inputVector = vec3(1.0f, 0.0f, 0.56f);
    frames(20 * kStepsPerSecond);
  }

  bool ready() const { return plane_ && engine_->scene_loads().empty() && !RCToy::instance->onCollision; }
  void frames(int n, double dt = Engine::kFixedStep) {
    for (int i = 0; i < n; ++i) engine_->frame(dt);
  }
  Engine& engine() { return *engine_; }
  PhysicsWorld& world() { return *world_; }
  float altitude() const { return plane_->transform().position().y; }
  // The game's Bullet body of the airplane.
  const btRigidBody& plane_body() const {
    const auto& objects = world_->bullet().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (const btRigidBody* rb = btRigidBody::upcast(objects[i]); rb && !rb->isStaticOrKinematicObject()) return *rb;
    std::abort();
  }

 private:
  Log log_;
  Random random_{1};
  ComponentRegistry registry_;
  Resources resources_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<PhysicsWorld> world_;
  RCThrottle* throttle_ = nullptr;
  GameObject* plane_ = nullptr;
};

// A plain Bullet world holding the same shapes at the same places as the game's world. Before
// each step its airplane takes the game airplane's pose and velocities, so both worlds see the
// same pairs and contacts.
class BareWorld {
 public:
  explicit BareWorld(const PhysicsWorld& physics)
      : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    const btDiscreteDynamicsWorld& game = physics.bullet();
    world_.setGravity(game.getGravity());
    world_.setForceUpdateAllAabbs(false);
    // Plain Bullet keeps the statics in the world's list like any other object.
    std::vector<const btCollisionObject*> objects = physics.static_objects();
    for (int i = 0; i < game.getNumCollisionObjects(); ++i) objects.push_back(game.getCollisionObjectArray()[i]);
    for (const btCollisionObject* o : objects) {
      const btRigidBody* rb = btRigidBody::upcast(o);
      const bool dynamic = rb && !rb->isStaticOrKinematicObject();
      const btScalar mass = dynamic ? btScalar(1) / rb->getInvMass() : btScalar(0);
      btVector3 inertia(0, 0, 0);
      if (dynamic) o->getCollisionShape()->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr,
                                                    const_cast<btCollisionShape*>(o->getCollisionShape()), inertia);
      info.m_startWorldTransform = o->getWorldTransform();
      auto body = std::make_unique<btRigidBody>(info);
      body->setCollisionFlags(o->getCollisionFlags());
      if (dynamic) {
        body->setDamping(rb->getLinearDamping(), rb->getAngularDamping());
        body->setAngularFactor(rb->getAngularFactor());
        plane_ = body.get();
      }
      world_.addRigidBody(body.get(), o->getBroadphaseHandle()->m_collisionFilterGroup,
                          o->getBroadphaseHandle()->m_collisionFilterMask);
      bodies_.push_back(std::move(body));
    }
  }
  ~BareWorld() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }

  void step(const btRigidBody& game_plane) {
    plane_->setWorldTransform(game_plane.getWorldTransform());
    plane_->setLinearVelocity(game_plane.getLinearVelocity());
    plane_->setAngularVelocity(game_plane.getAngularVelocity());
    plane_->activate(true);
    world_.stepSimulation(Engine::kFixedStep, 0, Engine::kFixedStep);
  }

 private:
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  btRigidBody* plane_ = nullptr;
};

void BM_FlightStepAgainstBareBullet(benchmark::State& state) {
  FlightScene scene;
  if (!scene.ready()) {
    state.SkipWithError("the airplane is not in steady flight");
    return;
  }
  BareWorld bare(scene.world());
  const btRigidBody& game_plane = scene.plane_body();
  Clock::duration game{}, alone{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    scene.engine().frame(Engine::kFixedStep);
    const auto t1 = Clock::now();
    bare.step(game_plane);
    const auto t2 = Clock::now();
    game += t1 - t0;
    alone += t2 - t1;
  }
  const double n = double(state.iterations());
  const double game_us = std::chrono::duration<double, std::micro>(game).count() / n;
  const double alone_us = std::chrono::duration<double, std::micro>(alone).count() / n;
  state.counters["game_step_us"] = game_us;
  state.counters["bullet_alone_us"] = alone_us;
  state.counters["ratio"] = game_us / alone_us;
  state.counters["bodies"] = double(scene.world().body_count());
  state.counters["colliders"] = double(scene.world().collider_count());
  state.counters["altitude_m"] = scene.altitude();
  if (!scene.ready()) state.SkipWithError("the airplane left steady flight during the run");
}
BENCHMARK(BM_FlightStepAgainstBareBullet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_SteadyFlightAllocations(benchmark::State& state) {
  FlightScene scene;
  if (!scene.ready()) {
    state.SkipWithError("the airplane is not in steady flight");
    return;
  }
  long long frames = 0, steps = 0, per_frame = 0, per_steps = 0;
  for (auto _ : state) {
    // One frame of one fixed step, then a long frame of five fixed steps.
    const long long a0 = bench::allocations.load();
    scene.engine().frame(Engine::kFixedStep);
    const long long a1 = bench::allocations.load();
    scene.engine().frame(5 * Engine::kFixedStep);
    const long long a2 = bench::allocations.load();
    per_frame += a1 - a0;
    per_steps += a2 - a1;
    ++frames;
    steps += 5;
  }
  state.counters["allocs_per_frame"] = double(per_frame) / double(frames);
  state.counters["allocs_per_fixed_step"] = double(per_steps) / double(steps);
}
BENCHMARK(BM_SteadyFlightAllocations)->Unit(benchmark::kMicrosecond);

// The step of the flight scene as it is, then with `range(0)` more static box colliders spread
// over the landscape away from the airplane's circle, in the same run: the ratio of the two
// steps, and the time to destroy the added objects again (one removal each).
void BM_StaticColliderScaling(benchmark::State& state) {
  FlightScene scene;
  if (!scene.ready()) {
    state.SkipWithError("the airplane is not in steady flight");
    return;
  }
  const int extra = int(state.range(0));
  const auto timed_steps = [&](int n) {
    const auto t0 = Clock::now();
    scene.frames(n);
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / n;
  };
  // Bullet's broadphase moves new statics into its tree of resting objects on the next steps and
  // rebalances that tree over about a hundred more; that settling is timed on its own.
  constexpr int kSettleSteps = 240;
  double base = 0.0, loaded = 0.0, settle_ms = 0.0, teardown_ms = 0.0;
  std::size_t colliders_before = 0, colliders_loaded = 0;
  for (auto _ : state) {
    base = timed_steps(2000);
    colliders_before = scene.world().collider_count();
    std::vector<GameObject*> added;
    for (int i = 0; i < extra; ++i) {
      GameObject& o = scene.engine().create_object("Rock");
      // A ring 300 to 380 m out, beyond the circle the airplane flies.
      const float a = float(i) * 2.39996f, r = 300.0f + float(i % 80);
      o.transform().local_position = vec3(r * std::cos(a), 1.0f, r * std::sin(a));
      o.add_component<BoxCollider>().size = vec3(2.0f);
      added.push_back(&o);
    }
    scene.engine().run_safe_point();
    colliders_loaded = scene.world().collider_count();
    settle_ms = (timed_steps(kSettleSteps) - base) * kSettleSteps / 1000.0;
    loaded = timed_steps(2000);
    const auto t0 = Clock::now();
    for (GameObject* o : added) scene.engine().destroy(*o);
    scene.frames(1);
    teardown_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  state.counters["colliders_before"] = double(colliders_before);
  state.counters["colliders_loaded"] = double(colliders_loaded);
  state.counters["step_us_before"] = base;
  state.counters["step_us_loaded"] = loaded;
  state.counters["ratio"] = loaded / base;
  state.counters["settle_ms"] = settle_ms;
  state.counters["teardown_ms"] = teardown_ms;
  if (!scene.ready()) state.SkipWithError("the airplane left steady flight during the run");
}
BENCHMARK(BM_StaticColliderScaling)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
