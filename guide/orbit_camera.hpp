#pragma once
// A camera that circles slowly round an object (the menu's demo airplane) and looks at it, with
// the object held off the screen's middle by `lookOffset` so the menu's buttons leave it in view.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

class OrbitCamera : public Component {
 public:
  std::string target;             // the followed object's name
  float distance = 14.0f;         // metres from the target, level
  float height = 3.0f;            // metres above it
  float degreesPerSecond = 6.0f;  // the circling, in game time
  vec2 lookOffset{0.0f};          // where it looks: metres right of and above the target, seen from the camera
  float startAngle = 0.0f;        // degrees round the target at the start

  static void describe(Schema<OrbitCamera>& s) {
    s.field("target", &OrbitCamera::target).field("distance", &OrbitCamera::distance).above(0.0f);
    s.field("height", &OrbitCamera::height).field("degreesPerSecond", &OrbitCamera::degreesPerSecond);
    s.field("lookOffset", &OrbitCamera::lookOffset).field("startAngle", &OrbitCamera::startAngle);
  }

  // Every frame, after the physics steps and the updates: onto the circle round the target.
  void late_update() override;

 private:
  ObjectRef followed_;
  float angle_ = 0.0f;
  bool started_ = false;
};

}  // namespace rc
