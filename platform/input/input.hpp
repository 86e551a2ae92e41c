#pragma once
// Player input as the game reads it: pointers (mouse and fingers, in pixels of the screen with
// the origin at the bottom-left), the touch count, and the named axes "Horizontal" and
// "Vertical" from -1 to 1 (the keyboard's arrows and A/D feed "Horizontal", its arrows and W/S
// "Vertical"). Backends feed it: SDL events in a window, the input script in
// headless runs. It is an engine service: engine.service<Input>().
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.hpp"

namespace rc {

enum class PointerPhase { Down, Move, Up };

// One change of a pointer, queued until the UI event system handles it at the frame's start.
struct PointerChange {
  int id;  // 0 is the mouse; fingers count from 1
  PointerPhase phase;
  vec2 position;
};

enum class Key { Left, Right, Up, Down, A, D, W, S };

struct Touch {
  int id;
  vec2 position;
};

class Input {
 public:
  // --- what backends feed ---
  void pointer(int id, PointerPhase phase, vec2 position);
  // Holds an axis at a value (clamped to -1..1) until it changes; a script's `axis` action.
  void set_axis(const std::string& name, float value);
  // Keyboard or gamepad contribution to an axis; the axis reads the larger in size of the
  // held value and this one.
  void set_device_axis(const std::string& name, float value);
  // A key of the keyboard pressed or released.
  void set_key(Key key, bool down);
  // Lets go of every pointer still down (the window lost focus): each gets its release.
  void release_all();
  void set_screen_size(vec2 px) { screen_ = px; }

  // --- what the game reads ---
  // The largest in size of the held value, the device value and the keyboard's.
  float axis(const std::string& name) const;
  bool key_down(Key key) const { return (keys_ >> unsigned(key)) & 1u; }
  // Fingers down now (the mouse is not a touch).
  int touch_count() const { return int(touches_.size()); }
  std::optional<Touch> touch(int index) const;
  vec2 mouse_position() const { return mouse_; }
  bool mouse_down() const { return mouse_down_; }
  // Where pointer `id` (0 the mouse) is while it is down.
  std::optional<vec2> pointer_position(int id) const;
  vec2 screen_size() const { return screen_; }

  // The UI event system takes the queued changes once per frame.
  std::vector<PointerChange> take_changes();

 private:
  std::map<std::string, float> held_axes_;
  std::map<std::string, float> device_axes_;
  std::vector<Touch> touches_;
  std::vector<PointerChange> changes_;
  float key_axis(const std::string& name) const;

  unsigned keys_ = 0;
  vec2 mouse_{0.0f};
  bool mouse_down_ = false;
  vec2 screen_{800.0f, 480.0f};
};

}  // namespace rc
