#pragma once
// Look-around: while the finger drags on the touch area, the airplane's camera pivot
// ("PlayerCamParent") turns about its own up axis by the pointer's horizontal movement; on
// release it snaps back to the rotation it had when the touchpad became active.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class CameraTouchpad : public Component {
 public:
  inline static Slot<CameraTouchpad> instance;

  ObjectRef PlayerCamParent;  // the camera pivot, found by name
  float mspeed = 0.05f;       // degrees per pixel of horizontal movement
  vec2 currentMousePosition{0.0f};
  vec2 mouseDeltaPosition{0.0f};
  vec2 lastMousePosition{0.0f};
  quat savedRotation = quat_identity();  // the pivot's rotation relative to its parent
  bool istouchpadactive = false;

  static void describe(Schema<CameraTouchpad>& s) {
    s.field("mspeed", &CameraTouchpad::mspeed)
        .operation("ActivateTouchpad", &CameraTouchpad::ActivateTouchpad)
        .operation("DeactivateTouchpad", &CameraTouchpad::DeactivateTouchpad)
        .operation("ResetMousePosition", &CameraTouchpad::ResetMousePosition);
  }

  // Once, before the first frame: takes the slot, finds the pivot and keeps its rotation.
  void on_activate() override;
  // Every frame after the updates, while active: turns the pivot by the drag.
  void late_update() override;

  // The current pointer position becomes the last one too, so the next movement starts at 0.
  void ResetMousePosition();
  // The touch area's press.
  void ActivateTouchpad();
  // The touch area's release: the pivot returns to its saved rotation at once.
  void DeactivateTouchpad();

 private:
  // The only touch when exactly one finger is down, otherwise the mouse.
  vec2 pointer_position() const;
};

}  // namespace rc
