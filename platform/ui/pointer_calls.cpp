#include "platform/ui/pointer_calls.hpp"

#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"

namespace rc {

void PointerCalls::describe(Schema<PointerCalls>& s) {
  s.field("onPointerDown", &PointerCalls::onPointerDown).field("onPointerUp", &PointerCalls::onPointerUp);
}

void PointerCalls::on_pointer_down(const PointerEvent& ev) {
  // The bound calls get no pointer and read the mouse position: the finger that pressed the
  // area drives it, whatever other fingers hold.
  engine().service<Input>().lead_mouse(ev.pointer_id);
  engine().call(onPointerDown);
}
void PointerCalls::on_pointer_up(const PointerEvent&) { engine().call(onPointerUp); }

}  // namespace rc
