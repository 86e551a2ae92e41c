#include "guide/countdown_warning.hpp"

#include <cmath>

#include "core/mission_timer.hpp"
#include "platform/ui/text.hpp"

namespace rc {

void CountdownWarning::describe(Schema<CountdownWarning>& s) {
  s.field("warnSeconds", &CountdownWarning::warnSeconds)
      .field("warnColor", &CountdownWarning::warnColor)
      .field("pulse", &CountdownWarning::pulse);
}

void CountdownWarning::on_activate() {
  timer_ = get_component<MissionTImer>();
  text_ = get_component<Text>();
  if (!timer_ || !text_) {
    engine().log().error("CountdownWarning on " + object().name() + " needs a MissionTImer and a Text");
    return;
  }
  color_ = text_->color;
  size_ = text_->fontSize;
}

float CountdownWarning::pulse_factor(double seconds, float pulse) {
  // A quick swell at each tick that eases back within the second.
  const double phase = seconds - std::floor(seconds);
  return 1.0f + pulse * float(std::exp(-6.0 * phase));
}

void CountdownWarning::update() {
  if (!timer_ || !text_) return;
  // No mission, no countdown: the timer's text stays empty and nothing warns.
  const bool warn = !text_->text.empty() && timer_->currentSecond <= warnSeconds;
  text_->color = warn ? warnColor : color_;
  text_->fontSize = warn ? size_ * pulse_factor(engine().time(), pulse) : size_;
}

}  // namespace rc
