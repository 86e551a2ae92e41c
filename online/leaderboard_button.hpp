#pragma once
// A scene's leaderboard button: every press opens a further leaderboard panel.
#include "platform/engine/engine.hpp"

namespace rc {

class LdbButton : public Component {
 public:
  static void describe(Schema<LdbButton>& s);
  void ShowLdb();
};

}  // namespace rc
