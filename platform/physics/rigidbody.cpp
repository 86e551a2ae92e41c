/*
 * Passes reads and writes straight to the Bullet body while there is one; without it, velocities
 * read as zero and the pose comes from the object's transform. Setting a velocity acts at once,
 * while add_velocity_change and move_rotation only store a request in the pending fields.
 */
#include "platform/physics/rigidbody.hpp"

#include "platform/engine/engine.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"

namespace rc {

using namespace physics_detail;

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::on_enable() { engine().service<PhysicsWorld>().add_body(*this); }

void Rigidbody::on_disable() {
  if (world_) world_->remove_body(*this);
}

vec3 Rigidbody::velocity() const { return body_ ? to_vec3(body_->getLinearVelocity()) : vec3(0.0f); }

void Rigidbody::set_velocity(vec3 v) {
  if (!body_) return;
  // Bullet does not move a sleeping body, so it has to be woken for the new velocity to show.
  body_->activate(true);
  body_->setLinearVelocity(to_bt(v));
}

vec3 Rigidbody::angular_velocity() const { return body_ ? to_vec3(body_->getAngularVelocity()) : vec3(0.0f); }

void Rigidbody::set_angular_velocity(vec3 w) {
  if (!body_) return;
  body_->activate(true);
  body_->setAngularVelocity(to_bt(w));
}

// Calls add up until the queue is used: (1, 0, 0) then (0, 2, 0) leaves (1, 2, 0).
void Rigidbody::add_velocity_change(vec3 dv) { pending_velocity_change_ += dv; }

void Rigidbody::move_rotation(quat world_rotation) {
  // Unlike velocity changes, a later call replaces an earlier one.
  pending_rotation_ = glm::normalize(world_rotation);
  has_pending_rotation_ = true;
}

quat Rigidbody::rotation() const { return body_ ? rotation_ : transform().rotation(); }

vec3 Rigidbody::position() const {
  return body_ ? to_vec3(body_->getWorldTransform().getOrigin()) : transform().position();
}

}  // namespace rc
