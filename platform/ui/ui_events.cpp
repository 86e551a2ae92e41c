#include "platform/ui/ui_events.hpp"

#include <algorithm>

#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_list.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

namespace {

// Layout and graphics only: an object made of these (a label, an icon) passes a press on to the
// object above it, as a button's caption does.
bool is_passive(const Component& c) {
  return dynamic_cast<const RectTransform*>(&c) || dynamic_cast<const Image*>(&c) || dynamic_cast<const Text*>(&c) ||
         dynamic_cast<const Canvas*>(&c);
}

// Whether the draw order rebuilt now would hold the object: it and every object above it active
// and not being destroyed, up to a root of the engine that carries a canvas.
bool in_draw_order(const Engine& engine, const GameObject& obj) {
  const GameObject* top = &obj;
  for (const GameObject* o = &obj; o; o = o->parent()) {
    if (!o->active_self() || o->destroyed()) return false;
    top = o;
  }
  if (!top->get_component<Canvas>()) return false;
  bool listed = false;
  engine.for_each_root([&](const GameObject& root) { listed = listed || &root == top; });
  return listed;
}

}  // namespace

GameObject* pointer_handler(GameObject* hit) {
  for (GameObject* o = hit; o; o = o->parent())
    for (const auto& c : o->components())
      if (!is_passive(*c)) return o;
  return nullptr;
}

UiEvents::UiEvents(Engine& engine) : engine_(engine), scene_loads_seen_(engine.scene_loads().size()) {
  presses_.reserve(kFingers);
}

void UiEvents::after_frame() {
  // At the end of a load's frame: texts made during play (alerts, pop-ups) find storage ready.
  if (engine_.scene_loads().size() != stocked_after_load_) {
    stocked_after_load_ = engine_.scene_loads().size();
    Text::stock_spares();
  }
}

void UiEvents::uninstall() {
  engine_.remove_listener(this);
  if (engine_.find_service<UiEvents>() == this) engine_.set_service<UiEvents>(nullptr);
}

std::unique_ptr<UiEvents> UiEvents::install(Engine& engine) {
  auto ui = std::make_unique<UiEvents>(engine);
  engine.set_service<UiEvents>(ui.get());
  engine.add_listener(FramePhase::UiEvents, ui.get());
  return ui;
}

UiEvents::Presses::iterator UiEvents::find_press(int id) {
  return std::find_if(presses_.begin(), presses_.end(), [id](const auto& p) { return p.first == id; });
}

UiEvents::Presses::const_iterator UiEvents::find_press(int id) const {
  return std::find_if(presses_.begin(), presses_.end(), [id](const auto& p) { return p.first == id; });
}

GameObject* UiEvents::holder(int id) const {
  auto it = find_press(id);
  return it == presses_.end() ? nullptr : it->second.object.get();
}

void UiEvents::before_frame() {
  // A scene load frees the pressed objects; an address may come back as a new object.
  if (engine_.scene_loads().size() != scene_loads_seen_) {
    scene_loads_seen_ = engine_.scene_loads().size();
    presses_.clear();
  }
  Input& input = engine_.service<Input>();
  input.take_events(events_);
  if (!events_.empty()) {
    // Only a new press looks for what lies under the pointer. A frame of drags and releases (a
    // finger held on the stick) keeps last frame's list, which none of its events reads, and asks
    // of each press alone whether the order would still hold it.
    const bool presses_down = std::any_of(events_.begin(), events_.end(), [](const InputEvent& e) {
      return e.kind == InputEvent::Kind::Pointer && e.phase == PointerPhase::Down;
    });
    const std::vector<GameObject*>& order = presses_down ? order_.rebuild(engine_) : order_.objects();
    if (presses_down)
      drop_lost_presses(order);
    else
      std::erase_if(presses_, [&](const auto& kv) {
        const GameObject* o = kv.second.object.get();
        return !o || !in_draw_order(engine_, *o);
      });
    for (const InputEvent& ev : events_) {
      handle(ev, order);
      // A handler asked for a scene load: what follows belongs to the scene being left.
      if (engine_.batch_interrupted()) break;
    }
  }
  input.set_text_entry(bool(InputField::focused));
}

void UiEvents::drop_lost_presses(const std::vector<GameObject*>& order) {
  std::erase_if(presses_, [&](const auto& kv) {
    return std::find(order.begin(), order.end(), kv.second.object.get()) == order.end();
  });
}

void UiEvents::handle(const InputEvent& event, const std::vector<GameObject*>& order) {
  InputField* field = InputField::focused.get();
  switch (event.kind) {
    case InputEvent::Kind::Pointer:
      handle_pointer(event, order);
      return;
    case InputEvent::Kind::Text:
      if (field) field->insert(event.text);
      return;
    case InputEvent::Kind::Key:
      if (field && event.key == UiKey::Backspace) field->backspace();
      if (field && event.key == UiKey::Enter) field->end_edit();
      return;
    case InputEvent::Kind::Wheel:
      ScrollList::wheel_at(engine_, event.position, event.notches);
      return;
  }
}

void UiEvents::handle_pointer(const InputEvent& change, const std::vector<GameObject*>& order) {
  auto held = find_press(change.id);
  switch (change.phase) {
    case PointerPhase::Down: {
      // A press on a pointer still held (its release was lost) ends the old press first.
      if (held != presses_.end()) {
        const Press old = held->second;
        presses_.erase(held);
        deliver(old.object, {change.id, change.position, old.camera.get()}, &Component::on_pointer_up);
      }
      GameObject* hit = ui_hit(order, change.position);
      GameObject* target = hit ? pointer_handler(hit) : nullptr;
      if (!target) return;
      const Canvas* canvas = canvas_of(*hit);
      const Press press{target, canvas ? canvas->camera_component() : nullptr};
      presses_.emplace_back(change.id, press);
      deliver(*target, {change.id, change.position, press.camera.get()}, &Component::on_pointer_down);
      return;
    }
    case PointerPhase::Move:
      if (held != presses_.end())
        deliver(held->second.object, {change.id, change.position, held->second.camera.get()}, &Component::on_drag);
      return;
    case PointerPhase::Up:
      if (held != presses_.end()) {
        const Press p = held->second;
        presses_.erase(held);
        deliver(p.object, {change.id, change.position, p.camera.get()}, &Component::on_pointer_up);
      }
      return;
  }
}

void UiEvents::deliver(const ObjectRef& to, const PointerEvent& ev, void (Component::*hook)(const PointerEvent&)) {
  GameObject* target = to.get();
  if (!target || target->destroyed() || !target->active_in_hierarchy()) return;
  GameObject& obj = *target;
  // By index: a handler may add components to its own object.
  for (std::size_t i = 0; i < obj.components().size(); ++i) {
    Component& c = *obj.components()[i];
    if (c.enabled()) (c.*hook)(ev);
    if (engine_.batch_interrupted()) return;
  }
}

}  // namespace rc
