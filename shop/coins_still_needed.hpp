#pragma once
// Under the ad-removal offer: how many coins the player still lacks for it ("Coins still
// needed: 4,900"), kept up to date every frame; empty once the balance reaches the price or
// while the wallet has not read the stored balance yet. The purchase's own dialog keeps its
// fixed words; this line tells the number before the player presses.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class RemoveQuorelAds;
class Text;

class CoinsStillNeeded : public Component {
 public:
  static void describe(Schema<CoinsStillNeeded>& s);

  // Before the first frame: the Text on its own object and the offer on a parent.
  void on_activate() override;
  void update() override;

 private:
  Text* text_ = nullptr;
  const RemoveQuorelAds* offer_ = nullptr;
  std::string amount_;  // the grouped number, its storage kept from frame to frame
  // Made with the component: a text this long would be a new string every frame.
  const std::string label_ = "Coins still needed: ";
};

}  // namespace rc
