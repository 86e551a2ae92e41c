/*
 * Binds Image's fields to their schema names, with a minimum of 0 for the corner radius and the
 * shadow width, and checks the icon's name on activation.
 */
#include "platform/ui/image.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/ui_icon.hpp"

namespace rc {

void Image::describe(Schema<Image>& s) {
  s.field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .field("preserveAspect", &Image::preserveAspect)
      .field("raycastTarget", &Image::raycastTarget)
      .field("round", &Image::round)
      .field("cornerRadius", &Image::cornerRadius)
      .min(0)
      .field("shadow", &Image::shadow)
      .min(0)
      .field("shadowColor", &Image::shadowColor)
      .field("shadowOffset", &Image::shadowOffset)
      .field("icon", &Image::icon);
}

void Image::on_activate() {
  // An unknown name is logged beside the known ones, and `icon` keeps its value.
  if (!parse_icon(icon))
    engine().log().error("Image on " + object().name() + ": unknown icon \"" + icon +
                         "\" (known: " + std::string(icon_names()) + ")");
}

}  // namespace rc
