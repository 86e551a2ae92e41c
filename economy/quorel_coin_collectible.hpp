#pragma once
// A coin in the world (its object tagged "QuorelCoin"). Its identity is its object's name
// followed by "-" and the scene it became active in; it renames its object to that.
#include "platform/engine/engine.hpp"

namespace rc {

class QuorelCoinCollectible : public Component {
 public:
  int CoinAmount = 25;
  // A recurring coin is never remembered as collected: it is back with every load of its scene.
  bool recurring = false;

  static void describe(Schema<QuorelCoinCollectible>& s) {
    s.field("CoinAmount", &QuorelCoinCollectible::CoinAmount).field("recurring", &QuorelCoinCollectible::recurring);
  }

  // Before the first frame: qualifies the object's name with the active scene's.
  void on_activate() override;
};

}  // namespace rc
