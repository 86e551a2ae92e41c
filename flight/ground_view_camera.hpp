#pragma once
// The pilot's view from the ground: stands at the pilot's feet at eye height, keeps the airplane
// in view and narrows its field of view with distance, so the airplane keeps a readable size on
// the screen (within limits), as a pilot on the field sees the model.
#include <string>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

// The vertical field of view, in degrees, in which an airplane of `size` metres at `distance`
// metres spans `share` of the view's height, kept from `min_fov` to `max_fov`.
float ground_view_fov(float distance, float size, float share, float min_fov, float max_fov);

class GroundViewCamera : public Component {
 public:
  std::string standAtName = "PlayerFoot";
  std::string lookAtName = "PlayerCamLookTarget";
  float eyeHeight = 1.6f;
  float airplaneSize = 1.6f;  // metres, about a wingspan
  float screenShare = 0.12f;  // of the view's height
  float minFieldOfView = 6.0f;
  float maxFieldOfView = 60.0f;
  ObjectRef standAt;  // found by name
  ObjectRef lookAt;   // the airplane's, found by name once one flies

  static void describe(Schema<GroundViewCamera>& s) {
    s.field("standAtName", &GroundViewCamera::standAtName)
        .field("lookAtName", &GroundViewCamera::lookAtName)
        .field("eyeHeight", &GroundViewCamera::eyeHeight)
        .field("airplaneSize", &GroundViewCamera::airplaneSize)
        .field("screenShare", &GroundViewCamera::screenShare)
        .field("minFieldOfView", &GroundViewCamera::minFieldOfView)
        .field("maxFieldOfView", &GroundViewCamera::maxFieldOfView);
  }

  // Each time the view is switched on: finds where to stand.
  void on_enable() override;
  // Every frame after the updates, when the airplane has moved: stands, turns and zooms.
  void late_update() override;
};

}  // namespace rc
