/*
 * Keeps a camera above one named object, turned towards another and zoomed to suit the distance
 * between them. Each late update sets the position first, because the turn and the zoom are both
 * measured from it.
 */
#include "flight/ground_view_camera.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/render/camera.hpp"

namespace rc {

float ground_view_fov(float distance, float size, float share, float min_fov, float max_fov) {
  // Negated comparisons also catch NaN; these inputs get the widest view instead of reaching the
  // division.
  if (!(distance > 0.0f) || !(share > 0.0f)) return max_fov;
  // With size 1.6 and share 0.12, a distance of 50 gives about 15.2 degrees; a distance of 10
  // gives about 67.4, which a max_fov of 60 cuts to 60.
  const float fov = glm::degrees(2.0f * std::atan(size / (2.0f * share * distance)));
  return std::clamp(fov, min_fov, max_fov);
}

void GroundViewCamera::on_enable() {
  if (standAt) return;
  standAt = engine().find(standAtName);
  if (!standAt) engine().log().error("GroundViewCamera: no object named \"" + standAtName + "\" to stand at");
}

void GroundViewCamera::late_update() {
  if (const GameObject* foot = standAt.get())
    transform().set_position(foot->transform().position() + vec3(0.0f, eyeHeight, 0.0f));
  // The airplane is made after the scene starts, and a new one after each start.
  if (!lookAt) lookAt = engine().find(lookAtName);
  const GameObject* target = lookAt.get();
  if (!target) return;
  const vec3 eye = transform().position(), at = target->transform().position();
  // An eye practically on the target has no direction to look in, so the previous rotation and
  // field of view stay.
  if (glm::length(at - eye) < 1e-3f) return;
  transform().look_at(at);
  if (Camera* camera = object().get_component<Camera>())
    camera->fieldOfView =
        ground_view_fov(glm::length(at - eye), airplaneSize, screenShare, minFieldOfView, maxFieldOfView);
}

}  // namespace rc
