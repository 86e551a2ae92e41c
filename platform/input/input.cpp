/*
 * Keeps the current state of pointers, axes and keys, and queues device events for the UI. A
 * feeding call such as pointer or set_axis first shows itself to the observer as an InputCall,
 * then changes state; apply turns such a record back into the same call. Pointers, text, edit keys
 * and the wheel also join events_, which take_events hands over once per frame. Steering keys and
 * axes are only state, read whenever the game asks.
 */
#include "platform/input/input.hpp"

#include <algorithm>
#include <cmath>

namespace rc {

void Input::pointer(int id, PointerPhase phase, vec2 position) {
  if (observer_) observer_->observe({InputCall::Kind::Pointer, id, std::uint8_t(phase), position, {}});
  InputEvent e;
  e.id = id;
  e.phase = phase;
  e.position = position;
  events_.push_back(std::move(e));
  // The mouse takes over the shared position even while a finger drives it; the finger's next move
  // takes it back.
  if (id == 0) {
    mouse_ = position;
    real_mouse_ = position;
    if (phase == PointerPhase::Down) mouse_down_ = true;
    if (phase == PointerPhase::Up) mouse_down_ = false;
    return;
  }
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
  switch (phase) {
    case PointerPhase::Down:
      if (it == touches_.end())
        touches_.push_back({id, position});
      else
        it->position = position;
      // Only a press picks a driver by itself. If fingers 1 and 2 are down and 1 lifts, the
      // position stays where 1 was released, and moving 2 does not change it until lead_mouse
      // names 2.
      if (mouse_finger_ == 0) mouse_finger_ = id;
      break;
    case PointerPhase::Move:
      // A move or release of a finger that is not down changes no state here, though its event is
      // already queued above.
      if (it == touches_.end()) return;
      it->position = position;
      break;
    case PointerPhase::Up:
      if (it == touches_.end()) return;
      touches_.erase(it);
      break;
  }
  if (id != mouse_finger_) return;
  mouse_ = position;
  if (phase == PointerPhase::Up) mouse_finger_ = 0;
}

void Input::lead_mouse(int finger) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == finger; });
  if (it == touches_.end()) return;
  mouse_finger_ = finger;
  // The position jumps to the finger at once, without waiting for its next move.
  mouse_ = it->position;
}

void Input::set_axis(const std::string& name, float value) {
  // The observer gets the value as passed; a replay comes through here again and clamps it the
  // same way.
  if (observer_) observer_->observe({InputCall::Kind::Axis, 0, 0, vec2(value, 0.0f), name});
  held_axes_[name] = std::clamp(value, -1.0f, 1.0f);
}

void Input::set_device_axis(const std::string& name, float value) {
  // A new name starts at 0, so a first value of 0 is no change. The comparison uses the clamped
  // value: 1.5 followed by 2 is reported once, since both hold 1.
  float& held = device_axes_[name];
  // A window sets the keyboard's axes every frame: only a change is worth a recorded call.
  if (observer_ && held != std::clamp(value, -1.0f, 1.0f))
    observer_->observe({InputCall::Kind::DeviceAxis, 0, 0, vec2(value, 0.0f), name});
  held = std::clamp(value, -1.0f, 1.0f);
}

void Input::set_key(Key key, bool down) {
  if (observer_) observer_->observe({InputCall::Kind::Key, int(key), std::uint8_t(down), vec2(0.0f), {}});
  // Each key owns the bit of its enum position: Key::A is 4, so its mask is 16.
  const unsigned bit = 1u << unsigned(key);
  keys_ = down ? keys_ | bit : keys_ & ~bit;
}

void Input::type_text(std::string utf8) {
  if (observer_) observer_->observe({InputCall::Kind::Text, 0, 0, vec2(0.0f), utf8});
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = std::move(utf8);
  events_.push_back(std::move(e));
}

void Input::press_key(UiKey key) {
  if (observer_) observer_->observe({InputCall::Kind::UiKey, int(key), 0, vec2(0.0f), {}});
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = key;
  events_.push_back(std::move(e));
}

void Input::wheel(float notches) {
  if (observer_) observer_->observe({InputCall::Kind::Wheel, 0, 0, vec2(notches, 0.0f), {}});
  InputEvent e;
  e.kind = InputEvent::Kind::Wheel;
  // Uses the shared position, which may be where a finger last put it.
  e.position = mouse_;
  e.notches = notches;
  events_.push_back(std::move(e));
}

void Input::release_all() {
  // The release goes to the mouse's own position, since mouse_ may hold a finger's.
  if (mouse_down_) pointer(0, PointerPhase::Up, real_mouse_);
  while (!touches_.empty()) {
    // A copy is needed because pointer() erases this element. That erasure is also what ends the
    // loop.
    const Touch t = touches_.front();
    pointer(t.id, PointerPhase::Up, t.position);
  }
}

void Input::lose_focus() {
  // The releases are seen one by one as pointer calls; the loss itself only counts.
  release_all();
  if (observer_) observer_->observe({InputCall::Kind::FocusLost, 0, 0, vec2(0.0f), {}});
  ++focus_losses_;
}

void Input::set_screen_size(vec2 px) {
  if (observer_) observer_->observe({InputCall::Kind::ScreenSize, 0, 0, px, {}});
  screen_ = px;
}

void Input::apply(const InputCall& c) {
  switch (c.kind) {
    case InputCall::Kind::Pointer:
      pointer(c.id, PointerPhase(c.phase), c.at);
      break;
    case InputCall::Kind::Axis:
      set_axis(c.text, c.at.x);
      break;
    case InputCall::Kind::DeviceAxis:
      set_device_axis(c.text, c.at.x);
      break;
    case InputCall::Kind::Key:
      set_key(Key(c.id), c.phase != 0);
      break;
    case InputCall::Kind::Text:
      type_text(c.text);
      break;
    case InputCall::Kind::UiKey:
      press_key(UiKey(c.id));
      break;
    case InputCall::Kind::Wheel:
      wheel(c.at.x);
      break;
    case InputCall::Kind::FocusLost:
      // Only counts, because the releases that lose_focus caused were recorded as pointer calls of
      // their own and are replayed before this one.
      ++focus_losses_;
      break;
    case InputCall::Kind::ScreenSize:
      set_screen_size(c.at);
      break;
    case InputCall::Kind::Click:
    case InputCall::Kind::Invoke:
      break;  // the UI's: the replay presses the button itself
  }
}

float Input::key_axis(const std::string& name) const {
  // Two keys for the same direction still give 1, and opposite directions cancel to 0.
  auto held = [this](Key a, Key b) { return key_down(a) || key_down(b) ? 1.0f : 0.0f; };
  if (name == "Horizontal") return held(Key::Right, Key::D) - held(Key::Left, Key::A);
  if (name == "Vertical") return held(Key::Up, Key::W) - held(Key::Down, Key::S);
  return 0.0f;
}

float Input::axis(const std::string& name) const {
  auto value_in = [&](const std::map<std::string, float>& m) {
    auto it = m.find(name);
    return it == m.end() ? 0.0f : it->second;
  };
  // The comparison is strict, so on equal size the earlier source stays: held 0.5 against device
  // -0.5 gives 0.5, while held -0.3 against a pressed Right gives 1. An unknown name reads 0.
  float best = value_in(held_axes_);
  for (float v : {value_in(device_axes_), key_axis(name)})
    if (std::abs(v) > std::abs(best)) best = v;
  return best;
}

std::optional<vec2> Input::pointer_position(int id) const {
  if (id == 0) return mouse_down_ ? std::optional<vec2>(real_mouse_) : std::nullopt;
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
  return it == touches_.end() ? std::nullopt : std::optional<vec2>(it->position);
}

std::optional<Touch> Input::touch(int index) const {
  // The index counts fingers in the order they were pressed and is not an id; when one lifts,
  // those after it move down by one.
  if (index < 0 || index >= int(touches_.size())) return std::nullopt;
  return touches_[std::size_t(index)];
}

void Input::take_events(std::vector<InputEvent>& out) {
  // Both vectors get room for a busy frame's events the first time, not in the middle of play.
  constexpr std::size_t kRoom = 64;
  out.clear();
  if (out.capacity() < kRoom) out.reserve(kRoom);
  if (events_.capacity() < kRoom) events_.reserve(kRoom);
  // As out was cleared, the swap leaves the queue empty but with out's storage. Events arriving
  // later wait for the next call.
  out.swap(events_);
  // Rebuilt from this batch alone, so key_pressed holds until the next take; a second take in the
  // same frame would forget the first one's keys.
  pressed_ = 0;
  for (const InputEvent& e : out)
    if (e.kind == InputEvent::Kind::Key) pressed_ |= 1u << unsigned(e.key);
}

}  // namespace rc
