#pragma once
// A view into the scene from its object's world transform. Every active camera draws, lowest
// depth first, over the whole game screen.
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/math.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  float depth = 0.0f;                            // higher draws later, on top
  vec4 clearColor{0.36f, 0.58f, 0.86f, 1.0f};    // the sky overhead
  vec4 horizonColor{0.78f, 0.86f, 0.93f, 1.0f};  // the sky at the horizon, and the fog
  float fogStart = 250.0f;                       // distances; fog is off when fogEnd <= fogStart
  float fogEnd = 1000.0f;
  // Only the lowest-depth camera clears colour; later ones clear depth and draw on top.
  bool clearDepthOnly = false;

  static void describe(Schema<Camera>& s);

  // The enabled cameras of every engine, in the order they were enabled: finding the view
  // needs no walk over the scene.
  static const std::vector<Camera*>& enabled_cameras() { return enabled_; }
  void on_enable() override;
  void on_disable() override;
  ~Camera() override;

 private:
  inline static std::vector<Camera*> enabled_;
};

}  // namespace rc
