#pragma once
// The physics world: Bullet's discrete dynamics world in scene coordinates, stepped by the
// engine's fixed step. Each step:
//   1. queued body changes are applied (velocity changes, rotation moves), kinematic bodies and
//      triggers carried by bodies follow their objects, bodies moved by game code are placed
//      anew (static colliders stay where they were placed when they entered the world);
//   2. Bullet steps once by exactly the fixed step;
//   3. dynamic bodies write their pose back to their objects;
//   4. the touching pairs are read from Bullet's contact manifolds and compared with the
//      previous step's; the begin/end and enter/exit calls go out in the colliders' creation
//      order, ends first, and stop as soon as a handler has loaded a scene.
// Install it after creating the engine; it may be destroyed before or after the engine.
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/physics/contact_tracker.hpp"
#include "platform/physics/world_pose.hpp"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btPersistentManifold;
class btSequentialImpulseConstraintSolver;

namespace rc {

class Collider;
class Rigidbody;

struct RayHit {
  vec3 point{0.0f};
  vec3 normal{0.0f};
  GameObject* object = nullptr;  // the object carrying the collider that was hit
};

class PhysicsWorld final : public PhysicsStepper {
 public:
  static constexpr float kGravity = -9.81f;

  // Creates the world and makes it the engine's physics stepper and PhysicsWorld service.
  static std::unique_ptr<PhysicsWorld> install(Engine& engine);
  // The engine's default when the run installed no world: a world of its own, installed.
  static std::unique_ptr<PhysicsWorld> make_fallback(Engine& engine) { return install(engine); }

  explicit PhysicsWorld(Engine& engine);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  void step(float dt) override;
  void engine_destroyed() override { engine_alive_ = false; }

  // The first collider on the segment from `from` to `to`, triggers excluded.
  std::optional<RayHit> raycast(vec3 from, vec3 to) const;

  Engine& engine() const { return engine_; }
  btDiscreteDynamicsWorld& bullet() const { return *world_; }
  std::size_t body_count() const { return bodies_.size(); }
  std::size_t collider_count() const { return colliders_.size() - holes_; }
  // Static colliders are in Bullet's broadphase but not in its world's list of objects.
  std::vector<const btCollisionObject*> static_objects() const;

  // Called by the components as they are enabled and disabled.
  void add_body(Rigidbody& rb);
  void remove_body(Rigidbody& rb);
  void add_collider(Collider& c);
  void remove_collider(Collider& c);

 private:
  void bind_collider(Collider& c);
  void unbind_collider(Collider& c);
  void remove_standalone(Collider& c);
  void rebuild_body(Rigidbody& rb);
  void rebind_below(GameObject& root);
  Rigidbody* owner_body(const GameObject& o) const;
  void place_standalone(Collider& c, const WorldPose& pose, bool force);
  void before_step();
  void after_step();
  void gather_contacts();
  void gather_manifold(const btPersistentManifold& m);
  void dispatch();

  // Set before main: Bullet's memory comes from the block pool (bullet_memory.hpp).
  static const bool bullet_memory_;

  Engine& engine_;
  bool installed_ = false;
  bool engine_alive_ = true;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::vector<Rigidbody*> bodies_;
  // Every collider in the world, in creation order; a removed one leaves a null hole until the
  // holes are half the list, so removal is O(1) amortised and the order holds.
  std::vector<Collider*> colliders_;
  std::size_t holes_ = 0;
  std::vector<Collider*> moving_triggers_;  // triggers carried by a body, placed every step
  ContactTracker contacts_;
  std::uint64_t next_serial_ = 1;
};

}  // namespace rc
