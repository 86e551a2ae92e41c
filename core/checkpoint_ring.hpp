#pragma once
// The look of a checkpoint: its ring (the Primitive on its object or below it) takes one colour
// while it is the checkpoint to fly through next and another while it waits its turn, so the
// next one stands out.
#include "platform/engine/engine.hpp"

namespace rc {

class CheckpointRing : public Component {
 public:
  vec4 nextColor{1.0f, 0.75f, 0.1f, 1.0f};
  vec4 laterColor{0.55f, 0.6f, 0.7f, 0.45f};

  static void describe(Schema<CheckpointRing>& s);

  // Before the first frame: reports a checkpoint that has no ring to colour.
  void on_activate() override;
  // Every frame, after the course has tagged its checkpoints: colours the ring by its tag.
  void late_update() override;
};

}  // namespace rc
