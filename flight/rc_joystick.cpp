#include "flight/rc_joystick.hpp"

namespace rc {

void RCJoystick::on_activate() { instance.set(this); }
void RCJoystick::OnPointerDown(const PointerEvent& ped) { OnDrag(ped); }
void RCJoystick::OnDrag(const PointerEvent&) {}
void RCJoystick::OnPointerUp(const PointerEvent&) { inputVector = vec3(0.0f); }
float RCJoystick::Horizontal() const { return inputVector.x; }
float RCJoystick::Vertical() const { return inputVector.z; }

}  // namespace rc
