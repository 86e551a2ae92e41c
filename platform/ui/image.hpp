#pragma once
// A UI picture or plain coloured rectangle filling its object's rectangle; a plain one may have
// rounded corners, a soft shadow under it, or be one of the icons the renderer draws itself.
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
  float cornerRadius = 0.0f;    // reference units; 0 keeps square corners
  float shadow = 0.0f;          // width of the soft shadow's fading edge, reference units; 0: none
  vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.35f};
  vec2 shadowOffset{0.0f, -4.0f};  // reference units, from the rectangle to its shadow
  // One of the shapes of ui_icon.hpp ("gear", "play", …), drawn in `color` in the largest square
  // that fits the rectangle, centred; "" for none.
  std::string icon;
  // A picture made at run time (a download); shown instead of the sprite while set.
  std::shared_ptr<const Picture> picture;

  static void describe(Schema<Image>& s);
  // Before the first frame: reports an icon name it does not know (drawn as nothing).
  void on_activate() override;
};

}  // namespace rc
