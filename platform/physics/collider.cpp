/*
 * Enters the physics world on enable and leaves through world_, so disabling a collider that is in
 * no world does nothing.
 */
#include "platform/physics/collider.hpp"

#include <btBulletDynamicsCommon.h>

#include "platform/engine/engine.hpp"
#include "platform/physics/physics_world.hpp"

namespace rc {

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::on_enable() { engine().service<PhysicsWorld>().add_collider(*this); }

void Collider::on_disable() {
  if (world_) world_->remove_collider(*this);
}

}  // namespace rc
