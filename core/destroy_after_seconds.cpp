/*
 * Activation starts a routine that waits out the delay, then asks the engine to destroy the
 * component's own object.
 */
#include "core/destroy_after_seconds.hpp"

namespace rc {

void DestroyAfterSeconds::describe(Schema<DestroyAfterSeconds>& s) { s.field("delay", &DestroyAfterSeconds::delay); }

void DestroyAfterSeconds::on_activate() { start_routine(DestroyIt()); }

Routine DestroyAfterSeconds::DestroyIt() {
  co_await wait_seconds(delay);
  engine().destroy(object());
}

}  // namespace rc
