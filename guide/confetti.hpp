#pragma once
// A celebration: `count` paper pieces in the game's colours fall over its object's rectangle,
// each swaying sideways and fluttering (its width turns as a tumbling piece's would), and start
// again at the top when they leave the bottom. Drawn as plain UI rectangles; they take no presses.
#include <vector>

#include "platform/engine/engine.hpp"

namespace rc {

class RectTransform;

class Confetti : public Component {
 public:
  int count = 70;
  float fallSpeed = 90.0f;  // reference units a second

  static void describe(Schema<Confetti>& s);

  // Before the first frame: makes the pieces, spread over the whole rectangle.
  void on_activate() override;
  void update() override;

 private:
  struct Piece {
    RectTransform* rect;
    float x, y, speed, phase, sway;
  };
  std::vector<Piece> pieces_;
};

}  // namespace rc
