/*
 * Turns a release over a button into its sound and its onClick call, and lets a caller do the same
 * by object name. All these ways end in Button::click, which holds the interactable check.
 * click_button first follows the path of a real press, from the rectangle's centre through the hit
 * test to the object that handles it, while invoke_button goes straight to click.
 */
#include "platform/ui/button.hpp"

#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

void Button::describe(Schema<Button>& s) {
  s.field("onClick", &Button::onClick)
      .field("interactable", &Button::interactable)
      .field("clickSound", &Button::clickSound);
}

void Button::on_pointer_up(const PointerEvent& ev) {
  const auto r = screen_rect(object());
  if (r && r->contains(ev.position)) click();
}

bool Button::click() {
  if (!interactable) return false;
  // The sound is made and kept alive before onClick runs, since that call may start a scene load.
  // A missing sound is logged and the click still goes through.
  if (!clickSound.empty()) {
    if (const Prototype* p = engine().resources().find(clickSound))
      engine().keep_alive(*engine().instantiate(*p));
    else
      engine().log().error({"Button on ", object().name(), ": no click sound \"", clickSound, "\""});
  }
  engine().call(onClick);
  return true;
}

namespace {

Button* find_button(Engine& engine, const std::string& name) {
  Button* found = nullptr;
  engine.for_each_object([&](GameObject& o) {
    // A match without a Button leaves `found` null, so the search goes on to the next active
    // object of that name.
    if (found || o.name() != name || !o.active_in_hierarchy()) return;
    found = o.get_component<Button>();
  });
  return found;
}

std::string at_text(vec2 p) {
  return "(" + std::to_string(int(std::lround(p.x))) + ", " + std::to_string(int(std::lround(p.y))) + ")";
}

}  // namespace

ClickResult click_button(Engine& engine, const std::string& name) {
  Button* button = find_button(engine, name);
  if (!button) return {"no active button named " + name};
  if (!button->interactable) return {"the button " + name + " is not interactable"};
  const auto rect = screen_rect(button->object());
  if (!rect) return {name + " is not on a canvas: nothing can press it"};
  const vec2 at = rect->center();
  const vec2 screen = engine.service<Input>().screen_size();
  if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y)
    return {"the centre of " + name + " " + at_text(at) + " is off the screen"};
  GameObject* hit = ui_hit(ui_draw_order(engine), at);
  GameObject* handler = hit ? pointer_handler(hit) : nullptr;
  // Compares the object that handles the press, not the one hit, since the two may differ.
  if (handler != &button->object()) {
    if (!hit) return {"nothing takes a press at the centre of " + name + " " + at_text(at)};
    return {name + " is covered by " + hit->name() + " at " + at_text(at)};
  }
  button->click();
  return {};
}

bool invoke_button(Engine& engine, const std::string& name) {
  Button* button = find_button(engine, name);
  return button && button->click();
}

}  // namespace rc
