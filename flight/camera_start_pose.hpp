#pragma once
// A clean start for the chase camera: from the frame its follow point exists (the airplane was
// created) until the chase camera on the same object has found its targets, the camera sits
// on the follow point and looks at the look point. The chase camera then glides on from there,
// so no frame sweeps through the airplane on its way from where the scene put the camera.
#include "platform/engine/engine.hpp"

namespace rc {

class CameraStartPose : public Component {
 public:
  static void describe(Schema<CameraStartPose>& s);

  // Both run, so the camera is in place before the first picture of a flight and after every
  // frame's updates until the chase camera takes over.
  void on_activate() override;
  void late_update() override;

 private:
  void place();
};

}  // namespace rc
