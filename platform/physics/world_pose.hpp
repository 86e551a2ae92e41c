#pragma once
// An object's world position, rotation and scale, composed in one walk up its parent chain.
#include "platform/engine/game_object.hpp"

namespace rc {

struct WorldPose {
  vec3 position{0.0f};
  quat rotation = quat_identity();
  vec3 scale{1.0f};
};

WorldPose world_pose(const GameObject& o);

// The world pose of an object with this local transform under a parent with this world pose.
inline WorldPose compose(const WorldPose& parent, const Transform& local) {
  return {parent.position + parent.rotation * (parent.scale * local.local_position),
          parent.rotation * local.local_rotation, parent.scale * local.local_scale};
}

// Sets the object's local pose so that its world position and rotation become these.
void set_world_pose(GameObject& o, vec3 position, quat rotation);

}  // namespace rc
