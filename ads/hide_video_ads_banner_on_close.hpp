#pragma once
// Hides the video banner when its object goes: a panel that shows the banner (the leaderboard)
// takes it away again when the player closes the panel, instead of leaving it over the next
// screen until a scene hides it.
#include "platform/engine/engine.hpp"

namespace rc {

class HideVideoAdsBannerOnClose : public Component {
 public:
  static void describe(Schema<HideVideoAdsBannerOnClose>&) {}
  // When the object is destroyed (the panel closed, or its scene left): hides the video banner.
  void on_destroy() override;
};

}  // namespace rc
