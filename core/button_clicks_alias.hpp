#pragma once
// The same action as ButtonClicks; scenes use either.
#include "platform/engine/engine.hpp"

namespace rc {

class BClicks : public Component {
 public:
  static void describe(Schema<BClicks>& s);
  void OpenScene(std::string name);
};

}  // namespace rc
