/*
 * Shows a cue panel while the toy exists but cannot fly yet, and fakes a spinning propeller on it
 * by squeezing two flat rectangles. Activation keeps their full sizes, and show scales from those
 * every frame.
 */
#include "guide/motor_start_cue.hpp"

#include <algorithm>
#include <cmath>

#include "flight/rc_toy.hpp"
#include "platform/ui/rect_transform.hpp"

namespace rc {

namespace {
RectTransform* rect_of(ObjectRef& ref) { return ref ? ref->get_component<RectTransform>() : nullptr; }
}  // namespace

void MotorStartCue::describe(Schema<MotorStartCue>& s) {
  s.field("cue", &MotorStartCue::cue)
      .field("blade", &MotorStartCue::blade)
      .field("cross", &MotorStartCue::cross)
      .field("turnsPerSecond", &MotorStartCue::turnsPerSecond);
}

void MotorStartCue::on_activate() {
  if (!cue) engine().log().error("MotorStartCue on " + object().name() + " has no cue panel");
  // Must be read before the first show, which overwrites sizeDelta; scaling the current size
  // instead would shrink the blades further every frame.
  if (const RectTransform* b = rect_of(blade)) blade_size_ = b->sizeDelta;
  if (const RectTransform* c = rect_of(cross)) cross_size_ = c->sizeDelta;
  show();
}

void MotorStartCue::update() { show(); }

void MotorStartCue::show() {
  if (!cue) return;
  const bool starting = RCToy::instance && !RCToy::instance->canFly;
  cue->set_active(starting);
  if (!starting) return;
  // Turns to radians, in double so that a long running time does not make the motion jerky.
  const double angle = engine().time() * double(turnsPerSecond) * 6.283185307179586;
  // A blade never shrinks to nothing: seen edge-on it still shows its thickness.
  const float across = std::max(float(std::abs(std::cos(angle))), 0.15f);
  const float upright = std::max(float(std::abs(std::sin(angle))), 0.15f);
  // The blade narrows in x as the cross grows in y. At angle 0 the blade has its full width and
  // the cross 15% of its height; a quarter turn later it is the reverse.
  if (RectTransform* b = rect_of(blade)) b->sizeDelta = vec2(blade_size_.x * across, blade_size_.y);
  if (RectTransform* c = rect_of(cross)) c->sizeDelta = vec2(cross_size_.x, cross_size_.y * upright);
}

}  // namespace rc
