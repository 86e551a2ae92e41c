#include "core/checkpoint_ring.hpp"

#include "platform/render/primitive.hpp"

namespace rc {

void CheckpointRing::describe(Schema<CheckpointRing>& s) {
  s.field("nextColor", &CheckpointRing::nextColor);
  s.field("laterColor", &CheckpointRing::laterColor);
}

void CheckpointRing::on_activate() {
  if (!object().get_component_in_children<Primitive>())
    engine().log().error("CheckpointRing on " + object().name() + " finds no Primitive to colour");
}

void CheckpointRing::late_update() {
  // Looked up each time rather than kept, so a ring removed on its own is never touched.
  if (Primitive* ring = object().get_component_in_children<Primitive>())
    ring->color = object().compare_tag("Checkpoint") ? nextColor : laterColor;
}

}  // namespace rc
