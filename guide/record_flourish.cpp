/*
 * Animates a text's size and colour from the real time since its object was enabled. Each frame is
 * worked out from the size and colour kept at the start, not from the previous frame, so no error
 * builds up.
 */
#include "guide/record_flourish.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/text.hpp"

namespace rc {

void RecordFlourish::describe(Schema<RecordFlourish>& s) {
  s.field("seconds", &RecordFlourish::seconds)
      .field("grow", &RecordFlourish::grow)
      .field("flash", &RecordFlourish::flash);
}

void RecordFlourish::on_enable() {
  if (!text_) {
    text_ = get_component<Text>();
    if (!text_) {
      engine().log().error("RecordFlourish on " + object().name() + " has no Text");
      return;
    }
    // Kept once, on the first enabling: reading them again after a flourish cut short would take a
    // swollen size or the flash colour for the text's own.
    color_ = text_->color;
    size_ = text_->fontSize;
  }
  started_ = engine().unscaled_time();
  update();
}

float RecordFlourish::size_factor(float t, float seconds, float grow) {
  if (!(seconds > 0.0f) || t >= seconds) return 1.0f;
  // Halfway with grow 1.8, k is 0.5 and the factor is 1 + 0.8 * 0.25 * |cos 4.5|, about 1.04.
  const float k = std::clamp(t / seconds, 0.0f, 1.0f);
  // Damped bounces that never go below its own size, dying out by the end.
  return 1.0f + (grow - 1.0f) * (1.0f - k) * (1.0f - k) * std::abs(std::cos(k * 9.0f));
}

void RecordFlourish::update() {
  if (!text_) return;
  const float t = float(engine().unscaled_time() - started_);
  text_->fontSize = size_ * size_factor(t, seconds, grow);
  // The colour switches every eighth of a second: at 0.1 s the slot is 0 and flashes, at 0.2 s it
  // is 1 and shows the text's own colour.
  const bool flashing = t < seconds && int(t * 8.0f) % 2 == 0;
  text_->color = flashing ? flash : color_;
}

}  // namespace rc
