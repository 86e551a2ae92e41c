#pragma once
// Mirrors its object's rectangle left to right when the player chose the left-handed layout,
// so the throttle pad and the stick pad (and their labels) change sides.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class LeftHandedLayout : public Component {
 public:
  static void describe(Schema<LeftHandedLayout>&) {}
  // Before the first frame: reads the setting and mirrors the rectangle once.
  void on_activate() override;
};

}  // namespace rc
