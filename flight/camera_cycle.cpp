#include "flight/camera_cycle.hpp"

#include "flight/airplane_ui.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

void CameraCycle::NextView() {
  AirplaneUI* cams = object().get_component<AirplaneUI>();
  if (!cams) {
    engine().log().error("CameraCycle on \"" + object().name() + "\": no AirplaneUI beside it");
    return;
  }
  switch (view) {
    case Chase:
      cams->ToggleCockpitCam();
      view = Cockpit;
      break;
    case Cockpit:
      // Back to the chase camera's state first, then its camera gives way to the ground view.
      cams->ToggleCockpitCam();
      if (cams->outsideCam) cams->outsideCam->set_active(false);
      if (groundCamera) groundCamera->set_active(true);
      view = Ground;
      break;
    case Ground:
      if (groundCamera) groundCamera->set_active(false);
      if (cams->outsideCam) cams->outsideCam->set_active(true);
      view = Chase;
      break;
  }
}

void CameraCycle::ShowGroundView() {
  while (view != Ground) NextView();
}

}  // namespace rc
