/*
 * Builds the matrices that take points from model to world to camera to clip space, and tests
 * boxes against the clip volume they end in.
 */
#include "platform/render/cull/view_math.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>

namespace rc {

mat4 view_matrix(vec3 position, quat rotation) {
  // The conjugate inverts the rotation only for a unit quaternion.
  const mat4 world_to_camera = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(mat4(1.0f), -position);
  // Mirrors z last, so a camera facing its own +z looks down -z, as glm::perspective expects.
  return glm::scale(mat4(1.0f), vec3(1.0f, 1.0f, -1.0f)) * world_to_camera;
}

mat4 projection_matrix(float fov_degrees, float aspect, float near_clip, float far_clip) {
  const float fov = glm::radians(std::clamp(fov_degrees, 1.0f, 179.0f));
  const float n = std::max(near_clip, 1e-4f);
  // Uses the already raised near: 0 and 0 give 0.0001 and 0.0001001, never a zero depth range.
  const float f = std::max(far_clip, n * 1.001f);
  return glm::perspective(fov, std::max(aspect, 1e-4f), n, f);
}

mat4 model_matrix(vec3 position, quat rotation, vec3 scale) {
  return glm::translate(mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(mat4(1.0f), scale);
}

bool box_in_view(const mat4& clip_from_local, vec3 lo, vec3 hi) {
  // Counts, for each of the six clip planes, the corners beyond it; a box is out when all
  // eight corners lie beyond one plane.
  int beyond[6] = {};
  for (int i = 0; i < 8; ++i) {
    const vec4 c = clip_from_local * vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f);
    beyond[0] += c.x < -c.w;
    beyond[1] += c.x > c.w;
    beyond[2] += c.y < -c.w;
    beyond[3] += c.y > c.w;
    beyond[4] += c.z < -c.w;
    beyond[5] += c.z > c.w;
  }
  // Conservative: a box outside near a frustum corner, its corners split between planes, still
  // counts as in view.
  return std::none_of(std::begin(beyond), std::end(beyond), [](int n) { return n == 8; });
}

}  // namespace rc
