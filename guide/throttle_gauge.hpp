#pragma once
// A bar beside the throttle pad that fills with the airplane's own throttle (currentThrottle,
// which follows the pad slowly), so a player sees the motor spin up.
#include "platform/engine/engine.hpp"

namespace rc {

class ThrottleGauge : public Component {
 public:
  ObjectRef fill;  // a rectangle whose top anchor follows the throttle

  static void describe(Schema<ThrottleGauge>& s);

  // Every frame: the fill's height.
  void update() override;
};

}  // namespace rc
