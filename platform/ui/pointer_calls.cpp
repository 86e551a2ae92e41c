#include "platform/ui/pointer_calls.hpp"

#include "platform/engine/engine.hpp"

namespace rc {

void PointerCalls::describe(Schema<PointerCalls>& s) {
  s.field("onPointerDown", &PointerCalls::onPointerDown).field("onPointerUp", &PointerCalls::onPointerUp);
}

void PointerCalls::on_pointer_down(const PointerEvent&) { engine().call(onPointerDown); }
void PointerCalls::on_pointer_up(const PointerEvent&) { engine().call(onPointerUp); }

}  // namespace rc
