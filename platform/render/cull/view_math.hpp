#pragma once
// The one place scene coordinates (left-handed: x right, y up, z forward) meet GL's clip space:
// the view matrix mirrors z so that a camera looking along +z sees what GL expects along -z.
#include <glm/mat4x4.hpp>

#include "platform/engine/math.hpp"

namespace rc {

using glm::mat3;
using glm::mat4;

// From world coordinates to GL eye space for a camera at `position` turned by `rotation`.
mat4 view_matrix(vec3 position, quat rotation);
// A vertical field of view in degrees.
mat4 projection_matrix(float fov_degrees, float aspect, float near_clip, float far_clip);
// Position, rotation and scale of an object as one matrix.
mat4 model_matrix(vec3 position, quat rotation, vec3 scale);
// False only when the box from `lo` to `hi` lies wholly outside the view volume of
// `clip_from_local`, so whatever sits inside it cannot show.
bool box_in_view(const mat4& clip_from_local, vec3 lo, vec3 hi);

}  // namespace rc
