#include "platform/physics/terrain_collider.hpp"

#include "platform/engine/engine.hpp"
#include "platform/physics/heightfield_shape.hpp"
#include "platform/physics/terrain.hpp"

namespace rc {

ColliderShape TerrainCollider::make_shape(vec3 scale) const {
  const Terrain* terrain = get_component<Terrain>();
  if (!terrain) {
    engine().log().error("TerrainCollider on " + object().name() + ": the object has no Terrain");
    return {};
  }
  const int n = terrain->samples();
  const float lo = terrain->min_height(), hi = terrain->max_height();
  // The shape reads the terrain's heights in place; they never change after they are built.
  auto shape = std::make_unique<HeightfieldShape>(n, n, terrain->heights().data(), lo, hi);
  const vec2 cell = terrain->cell_size();
  shape->setLocalScaling(btVector3(cell.x * scale.x, scale.y, cell.y * scale.z));
  // Bullet centres the grid on the middle of its height range.
  return {std::move(shape), vec3(0.0f, 0.5f * (lo + hi) * scale.y, 0.0f)};
}

}  // namespace rc
