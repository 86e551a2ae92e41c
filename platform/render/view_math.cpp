/*
 * Builds the matrices that take a point from model space through world and camera space to clip
 * space.
 */
#include "platform/render/view_math.hpp"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace rc {

mat4 view_matrix(vec3 position, quat rotation) {
  const mat4 world_to_camera = glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(mat4(1.0f), -position);
  // The camera looks along its own +z, but glm::perspective expects -z ahead, hence the flip.
  return glm::scale(mat4(1.0f), vec3(1.0f, 1.0f, -1.0f)) * world_to_camera;
}

mat4 projection_matrix(float fov_degrees, float aspect, float near_clip, float far_clip) {
  const float fov = glm::radians(std::clamp(fov_degrees, 1.0f, 179.0f));
  const float n = std::max(near_clip, 1e-4f);
  // Keeps far beyond near, as equal planes would divide by zero.
  const float f = std::max(far_clip, n * 1.001f);
  return glm::perspective(fov, std::max(aspect, 1e-4f), n, f);
}

mat4 model_matrix(vec3 position, quat rotation, vec3 scale) {
  return glm::translate(mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(mat4(1.0f), scale);
}

}  // namespace rc
