#pragma once
// The buttons of the coin shop panel; for now the panel's close button.
#include "platform/engine/engine.hpp"

namespace rc {

class CoinButtons : public Component {
 public:
  static void describe(Schema<CoinButtons>& s);
  void CloseCoinshop();
};

}  // namespace rc
