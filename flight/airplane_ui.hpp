#pragma once
// The cockpit-view button: switches between the cockpit camera rig and the outside camera.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class AirplaneUI : public Component {
 public:
  ObjectRef cockpitCameraRig;  // set in the scene
  ObjectRef outsideCam;        // the object named "OutsideCamera"
  bool cockpitCamActive = false;

  static void describe(Schema<AirplaneUI>& s) {
    s.field("cockpitCameraRig", &AirplaneUI::cockpitCameraRig)
        .operation("ToggleCockpitCam", &AirplaneUI::ToggleCockpitCam);
  }

  // Once, before the first frame: finds the outside camera and switches the cockpit rig off.
  void on_activate() override;

  // Cockpit view on (rig on, outside camera off) or back off.
  void ToggleCockpitCam();
};

}  // namespace rc
