#pragma once
// An airplane of the game shown in a UI rectangle as a turning 3D model of its own parts: a copy
// of how the airplane's template looks, placed every frame in the world in front of the camera
// that draws the scene, just where the rectangle lies on the screen and at the distance at which
// it fills `fill` of the rectangle, leaning towards the viewer by `tilt` degrees. The 3D view is
// drawn under the UI, so nothing opaque may cover the rectangle.
#include <string>

#include "guide/look_copy.hpp"

namespace rc {

class Camera;

class AirplaneModel : public Component {
 public:
  std::string airplane;            // the resource "Airplanes/" + airplane
  float degreesPerSecond = 35.0f;  // the turn about its own up axis, in game time
  float tilt = 20.0f;              // degrees its top leans towards the viewer
  float fill = 0.9f;               // of the rectangle, across or up and down, whichever binds
  float startAngle = 210.0f;       // degrees of its turn at the start (0 faces away from the viewer)

  static void describe(Schema<AirplaneModel>& s) {
    s.field("airplane", &AirplaneModel::airplane).field("degreesPerSecond", &AirplaneModel::degreesPerSecond);
    s.field("tilt", &AirplaneModel::tilt).field("fill", &AirplaneModel::fill).above(0.0f).max(4.0f);
    s.field("startAngle", &AirplaneModel::startAngle);
  }

  // Before the first frame: makes the model.
  void on_activate() override;
  // Every frame, after the camera has moved: in front of it, under the rectangle, turned on.
  void late_update() override;
  // The model goes with the rectangle.
  void on_disable() override;
  void on_enable() override;

  // The copy, for tests.
  GameObject* model() const { return look_.root(); }

 private:
  const Camera* view_camera() const;
  LookCopy look_;
  float angle_ = 0.0f;
};

}  // namespace rc
