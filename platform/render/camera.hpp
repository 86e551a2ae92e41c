#pragma once
// A view into the scene from its object's world transform. Every active camera draws, lowest
// depth first, into the letterboxed game screen.
#include "platform/engine/component.hpp"
#include "platform/engine/math.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float depth = 0.0f;         // higher draws later, on top
  vec4 clearColor{0.49f, 0.68f, 0.87f, 1.0f};
  // Only the lowest-depth camera clears colour; later ones clear depth and draw on top.
  bool clearDepthOnly = false;

  static void describe(Schema<Camera>& s);
};

}  // namespace rc
