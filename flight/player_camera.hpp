#pragma once
// The chase camera: waits until the airplane's camera point exists, then on every physics step
// glides towards it and looks at the airplane's look point, never rolling.
#include <string>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class PlayerCamera : public Component {
 public:
  std::string cameraLookTarget = "PlayerCamLookTarget";
  std::string cameraPositionTarget = "PlayerCamPoint";
  float sSpeed = 10.0f;     // glide speed, per second
  vec3 dist{0.0f};          // added to the follow point in world space
  ObjectRef cameraTarget;   // the follow point, found by name
  ObjectRef lookTarget;     // the look point, found by name
  bool camStarted = false;  // both found; the camera does not move before

  static void describe(Schema<PlayerCamera>& s) {
    s.field("cameraLookTarget", &PlayerCamera::cameraLookTarget)
        .field("cameraPositionTarget", &PlayerCamera::cameraPositionTarget)
        .field("sSpeed", &PlayerCamera::sSpeed)
        .field("dist", &PlayerCamera::dist);
  }

  // After activation and each re-activation: searches for the targets until they are found.
  void on_enable() override;
  // Every physics step, once started: glides and turns.
  void fixed_update() override;

  // Waits half a second, then takes the targets, or searches again half a second later.
  Routine StartTheCam();
};

}  // namespace rc
