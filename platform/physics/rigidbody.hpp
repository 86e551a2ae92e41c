#pragma once
// A rigid body moved by the physics world. Its shape is the compound of the colliders on its
// object and below it (down to the next Rigidbody). Dynamic bodies write their pose back to
// their object after every step; kinematic ones follow their object.
#include <memory>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace rc {

class Collider;
class PhysicsWorld;

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;          // linear damping: the speed shrinks by 1 / (1 + dt × drag) per step
  float angularDrag = 0.05f;  // the same for the turn rate
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;  // contacts and torques never turn the body

  static void describe(Schema<Rigidbody>& s) {
    s.field("mass", &Rigidbody::mass).field("drag", &Rigidbody::drag).field("angularDrag", &Rigidbody::angularDrag);
    s.field("useGravity", &Rigidbody::useGravity).field("isKinematic", &Rigidbody::isKinematic);
    s.field("freezeRotation", &Rigidbody::freezeRotation);
  }

  Rigidbody();
  ~Rigidbody() override;

  // After activation and on re-activation: the body enters the world at its object's pose.
  void on_enable() override;
  // Before deactivation and destruction: the body leaves the world at once.
  void on_disable() override;

  bool in_world() const { return world_ != nullptr; }

  // The velocity the body carries now; changes queued for the coming step are not in it.
  vec3 velocity() const;
  void set_velocity(vec3 v);
  vec3 angular_velocity() const;  // radians per second, world axes
  void set_angular_velocity(vec3 w);
  // A mass-independent change of velocity, applied by the coming physics step.
  void add_velocity_change(vec3 dv);
  // Turns the body to this world rotation in the coming physics step.
  void move_rotation(quat world_rotation);
  quat rotation() const;
  vec3 position() const;
  // The colliders of the compound shape, in the order of its children.
  const std::vector<Collider*>& colliders() const { return colliders_; }

 private:
  friend class PhysicsWorld;

  PhysicsWorld* world_ = nullptr;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btCollisionShape> empty_;
  std::vector<Collider*> colliders_;
  vec3 pending_velocity_change_{0.0f};
  quat pending_rotation_ = quat_identity();
  bool has_pending_rotation_ = false;
  // The body's rotation as last placed or stepped, kept so that reading it each step does not
  // turn Bullet's matrix back into a quaternion a second time.
  quat rotation_ = quat_identity();
  // The local pose last written to the object; a different one means game code moved it.
  vec3 written_position_{0.0f};
  quat written_rotation_ = quat_identity();
};

}  // namespace rc
