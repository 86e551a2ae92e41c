#include "core/enable_after_seconds.hpp"

namespace rc {

void EnableAfterSeconds::describe(Schema<EnableAfterSeconds>& s) {
  s.field("target", &EnableAfterSeconds::target);
  s.field("delay", &EnableAfterSeconds::delay);
}

void EnableAfterSeconds::on_activate() {
  if (!target) {
    engine().log().error("EnableAfterSeconds on " + object().name() + " has no target");
    return;
  }
  target->set_active(false);
  // Hiding our own object (or one above it) would end the wait with it.
  if (!object().active_in_hierarchy()) {
    engine().log().error("EnableAfterSeconds on " + object().name() + " hid its own object: its target stays hidden");
    return;
  }
  start_routine(EnAf(delay));
}

Routine EnableAfterSeconds::EnAf(float delay) {
  co_await wait_seconds(delay);
  if (target) target->set_active(true);
}

}  // namespace rc
