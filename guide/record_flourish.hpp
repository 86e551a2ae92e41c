#pragma once
// A new record's flourish: from the moment its object shows, the text swells to `grow` times its
// size and settles back with a small bounce over `seconds`, its colour flashing between its own
// and `flash` while it does. Real time, so an ad holding the game's clock does not freeze it.
#include "platform/engine/engine.hpp"

namespace rc {

class Text;

class RecordFlourish : public Component {
 public:
  float seconds = 1.2f;
  float grow = 1.8f;
  vec4 flash{1.0f, 1.0f, 1.0f, 1.0f};

  static void describe(Schema<RecordFlourish>& s);

  void on_enable() override;
  void update() override;

  // The size factor `t` seconds in: `grow` at 0, never below 1, and 1 from `seconds` on.
  static float size_factor(float t, float seconds, float grow);

 private:
  Text* text_ = nullptr;
  vec4 color_{1.0f};
  float size_ = 0.0f;
  double started_ = 0.0;
};

}  // namespace rc
