/*
 * Pins the camera to the chase camera's follow point plus its offset, at activation and after each
 * frame's updates, while camStarted is false.
 */
#include "flight/camera_start_pose.hpp"

#include "flight/player_camera.hpp"

namespace rc {

void CameraStartPose::describe(Schema<CameraStartPose>&) {}

void CameraStartPose::on_activate() { place(); }

void CameraStartPose::late_update() { place(); }

void CameraStartPose::place() {
  const PlayerCamera* chase = get_component<PlayerCamera>();
  // PlayerCamera clears camStarted when its follow point disappears, so the pinning resumes for
  // the next airplane.
  if (!chase || chase->camStarted) return;
  const GameObject* point = engine().find(chase->cameraPositionTarget);
  if (!point) return;
  transform().set_position(point->transform().position() + chase->dist);
  if (const GameObject* look = engine().find(chase->cameraLookTarget))
    transform().look_at(look->transform().position());
}

}  // namespace rc
