/*
 * Press and drag store the pad's value and the height to hold, and release decides which of the
 * two survives. Horizontal is shaped by expo, while Vertical becomes a throttle target that the
 * airplane ramps towards. In mode 1 that target is taken from the stick pad, and this pad's own
 * vertical is read by RCJoystick::Vertical.
 */
#include "flight/rc_throttle.hpp"

#include "flight/player_settings.hpp"
#include "flight/rc_control_vector.hpp"
#include "flight/rc_joystick.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rc {

void RCThrottle::on_activate() {
  instance.set(this);
  theJoy = knob_rect(object());
  theJoyImage = knob_image(object());
  theJoyBG = get_component<Image>();
  inputVector = vec3(0.0f);
  const PlayerSettings settings = PlayerSettings::load(engine().service<PrefStore>(), nullptr);
  modeOne = settings.mode_one();
  expo = settings.expo();
  if (!theJoy || !theJoyBG || !theJoyBG->get_component<RectTransform>())
    engine().log().error("RCThrottle on " + object().name() +
                         " needs an Image and a RectTransform, and a first child with a RectTransform");
}

void RCThrottle::OnPointerDown(const PointerEvent& ped) { OnDrag(ped); }

void RCThrottle::OnDrag(const PointerEvent& ped) {
  const auto v = control_vector(theJoyBG, ped);
  if (!v) return;
  inputVector = *v;
  place_knob(theJoy.get(), theJoyBG, inputVector);
  if (theJoy) throttleValue = theJoy->anchored_position().y;
  throttleVectorY = inputVector.z;
}

void RCThrottle::OnPointerUp(const PointerEvent&) {
  // The held height is kept outside mode 1 only, since a pitch control must return to neutral.
  inputVector = vec3(0.0f, 0.0f, modeOne ? 0.0f : throttleVectorY);
  if (theJoy) theJoy->set_anchored_position(vec2(0.0f, modeOne ? 0.0f : throttleValue));
}

float RCThrottle::Horizontal() const {
  return apply_expo(inputVector.x != 0.0f ? inputVector.x : input_axis(engine(), "Horizontal"), expo);
}

float RCThrottle::Vertical() const {
  const RCJoystick* throttle_pad = modeOne ? RCJoystick::instance.get() : nullptr;
  const float z = modeOne ? (throttle_pad ? throttle_pad->inputVector.z : 0.0f) : inputVector.z;
  // Exactly 0 means idle, not half throttle: z = -1 gives 0.01, z = 0.5 gives 0.76 and z = 1 gives
  // 1.01. Expo is left out.
  return z == 0.0f ? 0.0f : (z + 1.0f) * 0.5f + 0.01f;
}

}  // namespace rc
