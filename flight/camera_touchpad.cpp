/*
 * Turns the camera pivot by the pointer's movement between frames. A press restarts the
 * measurement and sets istouchpadactive, late_update applies each frame's movement, and the
 * release restores the rotation saved at activation.
 */
#include "flight/camera_touchpad.hpp"

#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"

namespace rc {

void CameraTouchpad::on_activate() {
  instance.set(this);
  PlayerCamParent = engine().find("PlayerCamParent");
  if (PlayerCamParent)
    savedRotation = PlayerCamParent->transform().local_rotation;
  else
    engine().log().error("CameraTouchpad: no object named \"PlayerCamParent\" to turn");
  ResetMousePosition();
}

void CameraTouchpad::late_update() {
  if (!istouchpadactive) return;
  currentMousePosition = pointer_position();
  mouseDeltaPosition = currentMousePosition - lastMousePosition;
  // At mspeed 0.05, a 100-pixel drag turns the pivot 5 degrees; vertical movement is ignored.
  if (PlayerCamParent) PlayerCamParent->transform().turn_about_own_up(mspeed * mouseDeltaPosition.x);
  lastMousePosition = currentMousePosition;
}

void CameraTouchpad::ResetMousePosition() {
  currentMousePosition = pointer_position();
  lastMousePosition = currentMousePosition;
  mouseDeltaPosition = vec2(0.0f);
}

void CameraTouchpad::ActivateTouchpad() {
  // Comes first so that pointer movement from before the press does not count as a drag.
  ResetMousePosition();
  istouchpadactive = true;
}

void CameraTouchpad::DeactivateTouchpad() {
  istouchpadactive = false;
  if (PlayerCamParent) PlayerCamParent->transform().local_rotation = savedRotation;
}

vec2 CameraTouchpad::pointer_position() const {
  const Input& input = engine().service<Input>();
  if (input.touch_count() == 1) return input.touch(0)->position;
  return input.mouse_position();
}

}  // namespace rc
