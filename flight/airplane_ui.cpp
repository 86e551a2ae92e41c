/*
 * One flag drives both cameras: activation switches the rig off to match its initial false, and
 * each toggle flips it and applies it.
 */
#include "flight/airplane_ui.hpp"

#include "platform/engine/engine.hpp"

namespace rc {

void AirplaneUI::on_activate() {
  outsideCam = engine().find("OutsideCamera");
  if (!outsideCam) engine().log().error("AirplaneUI: no object named \"OutsideCamera\"");
  if (cockpitCameraRig)
    cockpitCameraRig->set_active(false);
  else
    engine().log().error("AirplaneUI on \"" + object().name() + "\": no cockpitCameraRig set");
}

void AirplaneUI::ToggleCockpitCam() {
  cockpitCamActive = !cockpitCamActive;
  if (cockpitCameraRig) cockpitCameraRig->set_active(cockpitCamActive);
  // Takes the opposite state, so the two views alternate.
  if (outsideCam) outsideCam->set_active(!cockpitCamActive);
}

}  // namespace rc
