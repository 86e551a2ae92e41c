#include "platform/input/input.hpp"

#include <algorithm>
#include <cmath>

namespace rc {

void Input::pointer(int id, PointerPhase phase, vec2 position) {
  changes_.push_back({id, phase, position});
  if (id == 0) {
    mouse_ = position;
    if (phase == PointerPhase::Down) mouse_down_ = true;
    if (phase == PointerPhase::Up) mouse_down_ = false;
    return;
  }
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
  switch (phase) {
    case PointerPhase::Down:
      if (it == touches_.end()) touches_.push_back({id, position});
      else it->position = position;
      break;
    case PointerPhase::Move:
      if (it != touches_.end()) it->position = position;
      break;
    case PointerPhase::Up:
      if (it != touches_.end()) touches_.erase(it);
      break;
  }
}

void Input::set_axis(const std::string& name, float value) { held_axes_[name] = std::clamp(value, -1.0f, 1.0f); }

void Input::set_device_axis(const std::string& name, float value) {
  device_axes_[name] = std::clamp(value, -1.0f, 1.0f);
}

float Input::axis(const std::string& name) const {
  float held = 0.0f, dev = 0.0f;
  if (auto it = held_axes_.find(name); it != held_axes_.end()) held = it->second;
  if (auto it = device_axes_.find(name); it != device_axes_.end()) dev = it->second;
  return std::abs(dev) > std::abs(held) ? dev : held;
}

std::optional<Touch> Input::touch(int index) const {
  if (index < 0 || index >= int(touches_.size())) return std::nullopt;
  return touches_[std::size_t(index)];
}

std::vector<PointerChange> Input::take_changes() {
  std::vector<PointerChange> out;
  out.swap(changes_);
  return out;
}

}  // namespace rc
