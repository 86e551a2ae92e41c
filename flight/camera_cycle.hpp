#pragma once
// The camera button's cycle of views: the chase camera, the cockpit, the pilot's view from the
// ground, and back. The chase and cockpit switch stays AirplaneUI's; this adds the third view.
#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class CameraCycle : public Component {
 public:
  enum View { Chase = 0, Cockpit = 1, Ground = 2 };
  ObjectRef groundCamera;  // set in the scene, switched off there
  int view = Chase;

  static void describe(Schema<CameraCycle>& s) {
    s.field("groundCamera", &CameraCycle::groundCamera)
        .operation("NextView", &CameraCycle::NextView)
        .operation("ShowGroundView", &CameraCycle::ShowGroundView);
  }

  // The camera button: chase, cockpit, ground, chase…
  void NextView();
  // Cycles on to the ground view from wherever it is (a replay watched from the field).
  void ShowGroundView();
};

}  // namespace rc
