/*
 * Turns a pointer release, or a request by object name, into a call of the button's binding. Both
 * paths end in click(), which checks interactable again just before the call, so its result tells
 * whether the binding was called.
 */
#include "platform/ui/button.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

void Button::describe(Schema<Button>& s) {
  s.field("onClick", &Button::onClick).field("interactable", &Button::interactable);
}

void Button::on_pointer_up(const PointerEvent& ev) {
  const auto r = screen_rect(object());
  if (r && r->contains(ev.position)) click();
}

bool Button::click() {
  if (!interactable) return false;
  engine().call(onClick);
  return true;
}

bool click_button(Engine& engine, const std::string& name) {
  Button* found = nullptr;
  engine.for_each_object([&](GameObject& o) {
    if (found || o.name() != name || !o.active_in_hierarchy()) return;
    if (auto* b = o.get_component<Button>(); b && b->interactable) found = b;
  });
  return found && found->click();
}

}  // namespace rc
