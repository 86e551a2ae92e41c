#pragma once
// A scene that carries it shows the next house ad when it opens.
#include "platform/engine/engine.hpp"

namespace rc {

class ShowQuorelAd : public Component {
 public:
  static void describe(Schema<ShowQuorelAd>& s);

  // Before the first frame: asks the house-ads manager for its next ad.
  void on_activate() override;
};

}  // namespace rc
