#pragma once
// Turns its object once, when it becomes active, by a random angle about each selected own
// axis: trees and rocks that do not all stand alike.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class RandomInitialRotation : public Component {
 public:
  float minVal = 0.0f;
  float maxVal = 20.0f;
  bool rotateX = false;
  bool rotateY = false;
  bool rotateZ = false;

  static void describe(Schema<RandomInitialRotation>& s) {
    s.field("minVal", &RandomInitialRotation::minVal)
        .field("maxVal", &RandomInitialRotation::maxVal)
        .field("rotateX", &RandomInitialRotation::rotateX)
        .field("rotateY", &RandomInitialRotation::rotateY)
        .field("rotateZ", &RandomInitialRotation::rotateZ);
  }

  // Once, before the first frame: draws an angle per selected axis (x, then y, then z) and turns.
  void on_activate() override;
};

}  // namespace rc
