/*
 * Lists the image fields exposed to the schema; the run-time picture is not among them.
 */
#include "platform/ui/image.hpp"

namespace rc {

void Image::describe(Schema<Image>& s) {
  s.field("color", &Image::color)
      .field("sprite", &Image::sprite)
      .field("preserveAspect", &Image::preserveAspect)
      .field("raycastTarget", &Image::raycastTarget)
      .field("round", &Image::round);
}

}  // namespace rc
