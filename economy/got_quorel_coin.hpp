#pragma once
// A reward in a scene: grants its coins once, when it becomes active.
#include "platform/engine/engine.hpp"

namespace rc {

class GotQuorelCoin : public Component {
 public:
  int CoinToGet = 150;

  static void describe(Schema<GotQuorelCoin>& s) { s.field("CoinToGet", &GotQuorelCoin::CoinToGet); }

  // Before the first frame: credits CoinToGet to the wallet.
  void on_activate() override;
};

}  // namespace rc
