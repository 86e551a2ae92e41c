/*
 * Turns presses and drags on the background image into inputVector and moves the knob to match; a
 * release clears both. RCToy polls Horizontal() and Vertical() in its physics step, so a touch
 * value holds between pointer events.
 */
#include "flight/rc_joystick.hpp"

#include "flight/rc_control_vector.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rc {

void RCJoystick::on_activate() {
  instance.set(this);
  theJoy = knob_rect(object());
  theJoyImage = knob_image(object());
  theJoyBG = get_component<Image>();
  if (!theJoy || !theJoyBG || !theJoyBG->get_component<RectTransform>())
    engine().log().error("RCJoystick on " + object().name() +
                         " needs an Image and a RectTransform, and a first child with a RectTransform");
}

void RCJoystick::OnPointerDown(const PointerEvent& ped) { OnDrag(ped); }

void RCJoystick::OnDrag(const PointerEvent& ped) {
  const auto v = control_vector(theJoyBG, ped);
  // Without a vector the last value and knob position stay, so such a drag does not centre the
  // stick.
  if (!v) return;
  inputVector = *v;
  place_knob(theJoy.get(), theJoyBG, inputVector);
}

void RCJoystick::OnPointerUp(const PointerEvent&) {
  inputVector = vec3(0.0f);
  if (theJoy) theJoy->set_anchored_position(vec2(0.0f));
}

float RCJoystick::Horizontal() const {
  return inputVector.x != 0.0f ? inputVector.x : input_axis(engine(), "Horizontal");
}

float RCJoystick::Vertical() const { return inputVector.z != 0.0f ? inputVector.z : input_axis(engine(), "Vertical"); }

}  // namespace rc
