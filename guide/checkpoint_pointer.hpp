#pragma once
// Points the way to the ring to fly through next: while it is off the screen (or behind the
// camera) an arrow at the screen's edge turns towards it; the distance to it shows beside the
// ring counter. Nothing shows without a valid ring (free flight, between two rings).
#include "platform/engine/engine.hpp"

namespace rc {

class Camera;

class CheckpointPointer : public Component {
 public:
  ObjectRef arrow;     // a Text whose glyph is an arrow, anchored at the centre
  ObjectRef distance;  // a Text: "42 m"
  float edge = 0.86f;  // how far out the arrow sits, as a share of half the screen
  // The part of the screen the HUD leaves free (docs/ui.md, "The flight HUD"): when set, the
  // arrow keeps inside it and shows whenever the ring is outside it; `edge` is not used.
  ObjectRef area;

  static void describe(Schema<CheckpointPointer>& s);

  // After every frame's updates, when the cameras have moved.
  void late_update() override;

  // The ring's place in normalised screen coordinates (-1 to 1, y up) seen from the camera on a
  // screen of the given width to height, and whether it lies in front of the camera.
  struct Seen {
    vec2 ndc;
    bool in_front;
  };
  static Seen project(const Camera& camera, vec3 world, float aspect);
  // One of the eight arrows, for a direction on the screen.
  static const char* glyph_for(vec2 direction);

 private:
  struct Box {
    vec2 center;  // from the canvas's centre, in reference units
    vec2 half;
  };
  // Where the arrow's centre may go.
  Box arrow_box(vec2 half) const;
  const Camera* view_camera() const;
};

}  // namespace rc
