#include "flight/player_camera.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"

namespace rc {

void PlayerCamera::on_enable() {
  // A rig switched off during its search lost that routine with it; switching it on again
  // resumes the search.
  if (!camStarted) start_routine(StartTheCam());
}

Routine PlayerCamera::StartTheCam() {
  co_await wait_seconds(0.5);
  GameObject* target = engine().find(cameraPositionTarget);
  if (!target) {
    start_routine(StartTheCam());
    co_return;
  }
  cameraTarget = target;
  GameObject* look = engine().find(cameraLookTarget);
  lookTarget = look;
  if (!look) engine().log().error("PlayerCamera: no object named \"" + cameraLookTarget + "\" to look at");
  camStarted = true;
}

void PlayerCamera::fixed_update() {
  if (!camStarted) return;
  const GameObject* target = cameraTarget.get();
  if (!target) {
    // The follow point went with its airplane: wait for the next one.
    camStarted = false;
    start_routine(StartTheCam());
    return;
  }
  const float k = std::clamp(sSpeed * engine().fixed_delta_time(), 0.0f, 1.0f);
  const vec3 c = transform().position();
  const vec3 goal = target->transform().position() + dist;
  transform().set_position(k >= 1.0f ? goal : c + (goal - c) * k);
  if (const GameObject* look = lookTarget.get()) transform().look_at(look->transform().position());
}

}  // namespace rc
