#include "flight/rc_throttle.hpp"

namespace rc {

void RCThrottle::on_activate() {
  instance.set(this);
  inputVector = vec3(0.0f);
}
void RCThrottle::OnPointerDown(const PointerEvent& ped) { OnDrag(ped); }
void RCThrottle::OnDrag(const PointerEvent&) {}
void RCThrottle::OnPointerUp(const PointerEvent&) { inputVector = vec3(0.0f, 0.0f, throttleVectorY); }
float RCThrottle::Horizontal() const { return inputVector.x; }
float RCThrottle::Vertical() const { return inputVector.z == 0.0f ? 0.0f : (inputVector.z + 1.0f) * 0.5f + 0.01f; }

}  // namespace rc
