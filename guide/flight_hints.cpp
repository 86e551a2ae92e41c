/*
 * Steps through the tips as a small state machine, where step is the tip on show and -1 means
 * none. show() sets the step, restarts its clock and switches the panel, while update() decides
 * when to move on. The seen flag is stored only after the last tip, so leaving midway starts the
 * next flight at the first one.
 */
#include "guide/flight_hints.hpp"

#include <algorithm>
#include <cmath>

#include "flight/rc_joystick.hpp"
#include "flight/rc_throttle.hpp"
#include "localization/extra_words.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {
constexpr int kTips = 3;
}  // namespace

void FlightHints::describe(Schema<FlightHints>& s) {
  s.field("panel", &FlightHints::panel)
      .field("minSeconds", &FlightHints::minSeconds)
      .field("maxSeconds", &FlightHints::maxSeconds)
      .operation("ShowTipsAgain", &FlightHints::ShowTipsAgain);
}

// Out-of-range steps give the nearest tip, so -1 returns the first.
const std::string& FlightHints::tip_text(int step) {
  static const std::string tips[] = {"Push the throttle up and let go: it stays where you leave it.",
                                     "Slide the throttle sideways to turn.",
                                     "Pull the stick down to climb, push it up to dive."};
  return tips[std::clamp(step, 0, 2)];
}

void FlightHints::on_activate() {
  instance.set(this);
  show(engine().service<PrefStore>().get_int(kSeenKey, 0) == 1 ? -1 : 0);
}

void FlightHints::ShowTipsAgain() {
  engine().service<PrefStore>().set_int(kSeenKey, 0);
  show(0);
}

// A control that does not exist counts as not done, leaving maxSeconds to move the tip on.
bool FlightHints::done(int s) const {
  switch (s) {
    case 0:
      return RCThrottle::instance && RCThrottle::instance->Vertical() >= 0.6f;
    case 1:
      return RCThrottle::instance && std::abs(RCThrottle::instance->inputVector.x) > 0.3f;
    default:
      return RCJoystick::instance && RCJoystick::instance->inputVector.z < -0.3f;
  }
}

void FlightHints::update() {
  if (step < 0) return;
  // Follows a language change made in the pause panel's settings.
  if (Text* t = panel ? panel->get_component_in_children<Text>() : nullptr)
    t->text.assign(ExtraWords::said(tip_text(step)));  // every frame: in the text's own storage
  const double age = engine().time() - shown_at_;
  // With the default times, a tip done after 1 s still stays until 2.5 s, and one never done gives
  // way at 15 s.
  if (age < minSeconds || (!done(step) && age < maxSeconds)) return;
  if (step + 1 < kTips) {
    show(step + 1);
    return;
  }
  engine().service<PrefStore>().set_int(kSeenKey, 1);
  show(-1);
}

// The step and its clock are set before the panel check, so the sequence advances even without a
// panel.
void FlightHints::show(int s) {
  step = s;
  shown_at_ = engine().time();
  if (!panel) return;
  panel->set_active(s >= 0);
  if (Text* t = s >= 0 ? panel->get_component_in_children<Text>() : nullptr) t->text = ExtraWords::said(tip_text(s));
}

}  // namespace rc
