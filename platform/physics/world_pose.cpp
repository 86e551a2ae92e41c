#include "platform/physics/world_pose.hpp"

#include <array>

namespace rc {

WorldPose world_pose(const GameObject& o) {
  // Scene hierarchies are shallow; a deeper chain falls back to the transform's own walk.
  constexpr std::size_t kMaxDepth = 32;
  std::array<const GameObject*, kMaxDepth> chain{};
  std::size_t n = 0;
  for (const GameObject* p = &o; p; p = p->parent()) {
    if (n == kMaxDepth) {
      const Transform& t = o.transform();
      return {t.position(), t.rotation(), t.lossy_scale()};
    }
    chain[n++] = p;
  }
  WorldPose w;
  while (n > 0) w = compose(w, chain[--n]->transform());
  return w;
}

void set_world_pose(GameObject& o, vec3 position, quat rotation) {
  Transform& t = o.transform();
  if (!o.parent()) {
    t.local_position = position;
    t.local_rotation = rotation;
    return;
  }
  t.set_position(position);
  t.set_rotation(rotation);
}

}  // namespace rc
