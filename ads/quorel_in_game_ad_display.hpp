#pragma once
// The in-game ad display: one picture and one link configured on the house-ads manager, shown
// without pausing the game until it is closed or its scene is left.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class QuorelInGameAdDisplay : public Component {
 public:
  ObjectRef adimage;  // the object whose Image receives the picture

  static void describe(Schema<QuorelInGameAdDisplay>& s);

  // Before the first frame: downloads the manager's picture into adimage.
  void on_activate() override;

  Routine setImage(std::string url);
  void OpenAdLink();
  void CloseAd();
};

}  // namespace rc
