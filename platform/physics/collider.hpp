#pragma once
// The base of the collider components. A collider on an object with a Rigidbody, or below one,
// is part of that body's compound shape; one with no Rigidbody above it is static. A trigger
// (isTrigger) is a volume of its own that reports overlaps and never pushes anything; under a
// body it follows its object.
//
// A static collider is placed at its object's world pose when it enters the world (on enable,
// so after the object's earlier components have turned or moved it) and is not watched after
// that: moving its object, or a parent, leaves the collider where it was until it is disabled
// and enabled again. A collider that must move with its object belongs under a Rigidbody; a
// kinematic one (isKinematic) follows its object every step.
#include <cstdint>
#include <memory>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

class btCollisionObject;
class btCollisionShape;

namespace rc {

class PhysicsWorld;
class Rigidbody;

// A collider's shape, built for the object's current scale, and where it sits in the object's
// space (already scaled).
struct ColliderShape {
  std::unique_ptr<btCollisionShape> shape;
  vec3 offset{0.0f};
};

class Collider : public Component {
 public:
  vec3 center{0.0f};
  bool isTrigger = false;

  Collider();
  ~Collider() override;

  // After activation and on re-activation: the collider enters the physics world.
  void on_enable() override;
  // Before deactivation and destruction: the collider leaves the physics world at once.
  void on_disable() override;

  bool in_world() const { return world_ != nullptr; }
  bool trigger() const { return trigger_; }
  // The body that carries this collider, or null for a static one.
  Rigidbody* attached_body() const { return body_; }
  // The order in which colliders entered the world; contact calls follow it.
  std::uint64_t serial() const { return serial_; }

  // Builds the shape for this scale; null (after logging why) when the values make no shape.
  virtual ColliderShape make_shape(vec3 scale) const = 0;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  PhysicsWorld* world_ = nullptr;
  Rigidbody* body_ = nullptr;
  bool trigger_ = false;
  std::uint64_t serial_ = 0;
  std::unique_ptr<btCollisionShape> shape_;
  vec3 offset_{0.0f};
  // Static colliders and triggers are Bullet objects of their own.
  std::unique_ptr<btCollisionObject> standalone_;
  std::size_t list_index_ = 0;  // place in the world's list of colliders
  // Where a trigger carried by a body was last put, so one that stayed put is not re-boxed.
  vec3 placed_position_{0.0f};
  quat placed_rotation_ = quat_identity();
};

}  // namespace rc
