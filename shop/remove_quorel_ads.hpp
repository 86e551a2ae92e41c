#pragma once
// The ad-removal purchase: with enough coins, the price is spent and saved, then the no-ads
// marker is stored and the game turns ad-free for good.
#include "platform/engine/engine.hpp"

namespace rc {

class RemoveQuorelAds : public Component {
 public:
  int RemoveAdsPrice = 5000;

  static void describe(Schema<RemoveQuorelAds>& s);
  void RemoveAds();
};

}  // namespace rc
