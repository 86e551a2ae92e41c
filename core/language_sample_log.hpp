#pragma once
// A diagnostic: writes a translated sample text to the debug log every frame, to watch the
// language service from a scene.
#include "platform/engine/engine.hpp"

namespace rc {

class Test : public Component {
 public:
  static void describe(Schema<Test>& s);
  // Every frame: logs the sample text in the current language.
  void update() override;
};

}  // namespace rc
