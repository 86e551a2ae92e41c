/*
 * Fades an image by unscaled time, so a held game time does not stop it.
 */
#include "guide/screen_flash.hpp"

#include <algorithm>

#include "platform/ui/image.hpp"

namespace rc {

void ScreenFlash::describe(Schema<ScreenFlash>& s) { s.field("duration", &ScreenFlash::duration); }

void ScreenFlash::on_activate() {
  image_ = get_component<Image>();
  if (image_) alpha_ = image_->color.a;
  started_ = engine().unscaled_time();
}

void ScreenFlash::update() {
  if (!image_) return;
  // With duration 0.8, 0.2 s gives k = 0.25 and leaves three quarters of the alpha; a duration of
  // 0 ends the flash at once.
  const float k = duration > 0.0f ? float(engine().unscaled_time() - started_) / duration : 1.0f;
  image_->color.a = alpha_ * (1.0f - std::clamp(k, 0.0f, 1.0f));
}

}  // namespace rc
