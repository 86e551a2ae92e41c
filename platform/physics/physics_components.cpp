/*
 * Adds the rigid body, the box, sphere, capsule and terrain colliders and the terrain to the
 * registry it is given, each under a string equal to its class name, keeping no state here.
 */
#include "platform/physics/physics_components.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/physics/terrain.hpp"
#include "platform/physics/terrain_collider.hpp"

namespace rc {

void register_physics_components(ComponentRegistry& registry) {
  registry.add<Rigidbody>("Rigidbody");
  registry.add<BoxCollider>("BoxCollider");
  registry.add<SphereCollider>("SphereCollider");
  registry.add<CapsuleCollider>("CapsuleCollider");
  registry.add<TerrainCollider>("TerrainCollider");
  registry.add<Terrain>("Terrain");
}

}  // namespace rc
