#pragma once
// Warns that time is running out: in the countdown's last `warnSeconds` its text turns
// `warnColor` and its size pulses once a second, in step with the game's clock (a paused game
// holds the pulse).
#include "platform/engine/engine.hpp"

namespace rc {

class MissionTImer;
class Text;

class CountdownWarning : public Component {
 public:
  float warnSeconds = 10.0f;
  vec4 warnColor{1.0f, 0.22f, 0.18f, 1.0f};
  float pulse = 0.2f;  // how much larger the text grows at the top of a pulse

  static void describe(Schema<CountdownWarning>& s);

  // Before the first frame: notes the countdown and its text's own colour and size.
  void on_activate() override;
  void update() override;

  // The text's size factor `seconds` into the warning: 1 + pulse at each whole second, 1 between.
  static float pulse_factor(double seconds, float pulse);

 private:
  MissionTImer* timer_ = nullptr;
  Text* text_ = nullptr;
  vec4 color_{1.0f};
  float size_ = 0.0f;
};

}  // namespace rc
