#pragma once
// A UI picture or plain coloured rectangle filling its object's rectangle.
#include <memory>
#include <string>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"
#include "platform/system/picture.hpp"

namespace rc {

class Image final : public Component {
 public:
  vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  std::string sprite;           // a picture path under content/; empty for a plain rectangle
  bool preserveAspect = false;  // fit the picture inside the rectangle without stretching
  bool raycastTarget = true;    // takes pointer presses
  bool round = false;           // drawn as the ellipse inscribed in the rectangle (knobs)
  // A picture made at run time (a download); shown instead of the sprite while set.
  std::shared_ptr<const Picture> picture;

  static void describe(Schema<Image>& s);
};

}  // namespace rc
