#include "core/checkpoint_ring.hpp"

#include "platform/render/primitive.hpp"

namespace rc {

void CheckpointRing::describe(Schema<CheckpointRing>& s) {
  s.field("nextColor", &CheckpointRing::nextColor);
  s.field("laterColor", &CheckpointRing::laterColor);
  s.field("ring", &CheckpointRing::ring);
}

void CheckpointRing::on_activate() {
  const GameObject& holder = ring ? *ring : object();
  primitive_ = holder.get_component<Primitive>();
  if (!primitive_) engine().log().error("CheckpointRing on " + object().name() + " finds no Primitive to colour");
}

void CheckpointRing::late_update() {
  if (primitive_) primitive_->color = object().compare_tag("Checkpoint") ? nextColor : laterColor;
}

}  // namespace rc
