#pragma once
// The ghost of a mission's best flight: a see-through copy of the airplane that flies the best
// completed run of this mission again, pose for pose at each physics step, and a HUD figure at
// each ring with how far ahead (-1.2 s) or behind (+0.8 s) of it the player is. Every mission
// flight records its own poses; a completed one faster than the kept ghost becomes the new
// ghost (the FileShelf service keeps it beside the save). The setting "settings.ghost" hides
// the ghost and its figure; the recording goes on, so switching it on shows the best flight.
#include <vector>

#include "guide/ghost_track.hpp"
#include "platform/engine/component_ref.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

class CheckPointDetection;

class FlightGhost : public Component {
 public:
  ObjectRef delta;                           // a Text for the ahead/behind figure
  vec4 color{0.55f, 0.85f, 1.0f, 0.5f};      // the ghost's parts
  vec4 aheadColor{0.45f, 1.0f, 0.5f, 1.0f};  // the figure when the player is ahead
  vec4 behindColor{1.0f, 0.5f, 0.4f, 1.0f};
  float showSeconds = 3.0f;  // how long the figure stays after a ring

  static void describe(Schema<FlightGhost>& s);

  // Before the first frame: reads the mission's ghost and hides the figure.
  void on_activate() override;
  // Every physics step, before it: the airplane's pose is recorded.
  void fixed_update() override;
  // Every frame: the ghost takes the best flight's pose of the same step; a ring reached shows
  // the figure; the last one keeps a faster flight.
  void update() override;

  bool has_ghost() const { return have_best_; }
  // The ghost's parts, made once the airplane has shown (for tests and the bench).
  std::size_t part_count() const { return parts_.size(); }

 private:
  struct Part {
    ObjectRef object;
    vec3 offset{0.0f};  // from the airplane's origin, in its own frame
    quat turn = quat_identity();
  };
  void build_parts(GameObject& airplane);
  void place_parts(const GhostPose& pose);
  void note_rings();
  void keep_if_best();

  int mission_ = 0;
  bool show_ = true;
  bool have_best_ = false;
  bool kept_ = false;
  GhostTrack best_, flight_;
  std::vector<Part> parts_;
  bool ghost_shown_ = true;  // parts are made shown
  ComponentRef<CheckPointDetection> detector_;
  std::size_t rings_seen_ = 0;
  double figure_until_ = -1.0;
};

}  // namespace rc
