#pragma once
// Turns its object about its own selected axes by a speed drawn once, every frame: the turn
// is per frame, so the visible speed follows the frame rate.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class Rotator : public Component {
 public:
  float rSpeed = 0.0f;  // degrees per frame, drawn at activation
  float minVal = 0.0f;
  float maxVal = 20.0f;
  bool rotateX = false;
  bool rotateY = false;
  bool rotateZ = false;

  static void describe(Schema<Rotator>& s) {
    s.field("minVal", &Rotator::minVal)
        .field("maxVal", &Rotator::maxVal)
        .field("rotateX", &Rotator::rotateX)
        .field("rotateY", &Rotator::rotateY)
        .field("rotateZ", &Rotator::rotateZ);
  }

  // Once, before the first frame: draws rSpeed from minVal to maxVal, both included.
  void on_activate() override;
  // Every frame: turns by rSpeed about each selected axis.
  void update() override;
};

}  // namespace rc
