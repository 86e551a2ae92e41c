/*
 * Pointer events turn a finger position into inputVector and move the knob; the flight model later
 * reads the result through Horizontal and Vertical. In mode 1 the pads swap vertical sources
 * through their slots, so each reads the other's inputVector.z. on_activate has to run first,
 * because it fills the references and the settings these methods use.
 */
#include "flight/rc_joystick.hpp"

#include "flight/player_settings.hpp"
#include "flight/rc_control_vector.hpp"
#include "flight/rc_throttle.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rc {

void RCJoystick::on_activate() {
  instance.set(this);
  theJoy = knob_rect(object());
  theJoyImage = knob_image(object());
  theJoyBG = get_component<Image>();
  const PlayerSettings settings = PlayerSettings::load(engine().service<PrefStore>(), nullptr);
  modeOne = settings.mode_one();
  expo = settings.expo();
  if (!theJoy || !theJoyBG || !theJoyBG->get_component<RectTransform>())
    engine().log().error("RCJoystick on " + object().name() +
                         " needs an Image and a RectTransform, and a first child with a RectTransform");
}

void RCJoystick::OnPointerDown(const PointerEvent& ped) { OnDrag(ped); }

void RCJoystick::OnDrag(const PointerEvent& ped) {
  const auto v = control_vector(theJoyBG, ped);
  // A point that cannot be converted leaves the last value and knob place standing.
  if (!v) return;
  inputVector = *v;
  place_knob(theJoy.get(), theJoyBG, inputVector);
  // Read back after place_knob, so release can restore this height without converting again.
  if (theJoy) held_knob_y_ = theJoy->anchored_position().y;
  held_z_ = inputVector.z;
}

void RCJoystick::OnPointerUp(const PointerEvent&) {
  // Mode 1 example: letting go at (0.3, 0, 0.6) leaves (0, 0, 0.6).
  inputVector = vec3(0.0f, 0.0f, modeOne ? held_z_ : 0.0f);
  if (theJoy) theJoy->set_anchored_position(vec2(0.0f, modeOne ? held_knob_y_ : 0.0f));
}

float RCJoystick::Horizontal() const {
  return apply_expo(inputVector.x != 0.0f ? inputVector.x : input_axis(engine(), "Horizontal"), expo);
}

float RCJoystick::Vertical() const {
  const RCThrottle* pitch_pad = modeOne ? RCThrottle::instance.get() : nullptr;
  // Without a throttle pad mode 1 gets 0 here, which hands the pitch to the input axis.
  const float z = modeOne ? (pitch_pad ? pitch_pad->inputVector.z : 0.0f) : inputVector.z;
  return apply_expo(z != 0.0f ? z : input_axis(engine(), "Vertical"), expo);
}

}  // namespace rc
