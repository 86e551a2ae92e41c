#pragma once
// Player input as the game reads it: pointers (mouse and fingers, in pixels of the screen with
// the origin at the bottom-left), the touch count, and the named axes "Horizontal" and
// "Vertical" from -1 to 1 (the keyboard's arrows and A/D feed "Horizontal", its arrows and W/S
// "Vertical"). Backends feed it: SDL events in a window, the input script in
// headless runs. Every device event (pointers, typed text, edit keys, the mouse wheel) waits in
// one queue, in the order it happened, until the UI event system takes it at the frame's start.
// It is an engine service: engine.service<Input>().
//
// Fingers move the mouse position the way a phone does for code that reads a single pointer:
// one finger at a time drives it, from its press to its release, and the other fingers leave
// it alone. The driver is the first finger down while none drives, or the finger a touch area
// hands it to (lead_mouse), so that a drag on the look-around pad drives it while another
// finger holds the stick.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.hpp"
#include "platform/input/input_call.hpp"

namespace rc {

enum class PointerPhase { Down, Move, Up };

// Keys that act on the UI rather than steer: edit keys of a focused text field, and escape
// (the phone's back button too).
enum class UiKey { Backspace, Enter, Escape };

// One device event, queued until the UI event system handles it at the frame's start.
struct InputEvent {
  enum class Kind { Pointer, Text, Key, Wheel };
  Kind kind = Kind::Pointer;
  int id = 0;  // pointer: 0 is the mouse; fingers count from 1
  PointerPhase phase = PointerPhase::Down;
  vec2 position{0.0f};  // pointer; wheel: where the mouse is
  std::string text;     // typed UTF-8 text
  UiKey key = UiKey::Enter;
  float notches = 0.0f;  // wheel: positive turned away from the player
};

enum class Key { Left, Right, Up, Down, A, D, W, S };

// How far the part of the screen the UI may use keeps from each edge, in pixels: a phone's notch,
// rounded corners or system bars.
struct SafeInsets {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

struct Touch {
  int id;
  vec2 position;
};

class Engine;

class Input {
 public:
  // The engine's default when no backend registered one: nothing feeds it.
  static std::unique_ptr<Input> make_fallback(Engine&) { return std::make_unique<Input>(); }

  // --- what backends feed ---
  void pointer(int id, PointerPhase phase, vec2 position);
  // Holds an axis at a value (clamped to -1..1) until it changes; a script's `axis` action.
  void set_axis(const std::string& name, float value);
  // Keyboard or gamepad contribution to an axis; the axis reads the larger in size of the
  // held value and this one.
  void set_device_axis(const std::string& name, float value);
  // A key of the keyboard pressed or released.
  void set_key(Key key, bool down);
  // Text typed on the keyboard (UTF-8), for the focused text field.
  void type_text(std::string utf8);
  void press_key(UiKey key);
  // The mouse wheel turned by `notches` where the mouse is.
  void wheel(float notches);
  // Lets go of every pointer still down (the window lost focus): each gets its release.
  void release_all();
  // From now until its release this finger drives the mouse position; a finger that is not
  // down is ignored.
  void lead_mouse(int finger);
  // The window lost the focus: every pointer is let go, and the loss is counted so the game
  // can pause.
  void lose_focus();
  void set_screen_size(vec2 px);
  // Makes a recorded call again (a replay).
  void apply(const InputCall& call);
  // Every backend call from now on is also shown to `observer` (null: none); it must outlive
  // this Input or be unset first.
  void set_observer(InputObserver* observer) { observer_ = observer; }
  void set_safe_insets(SafeInsets insets) { insets_ = insets; }

  // --- what the game reads ---
  // The largest in size of the held value, the device value and the keyboard's.
  float axis(const std::string& name) const;
  bool key_down(Key key) const { return (keys_ >> unsigned(key)) & 1u; }
  // Fingers down now (the mouse is not a touch).
  int touch_count() const { return int(touches_.size()); }
  std::optional<Touch> touch(int index) const;
  // The mouse's position, or where the finger that drives it is (or was released).
  vec2 mouse_position() const { return mouse_; }
  bool mouse_down() const { return mouse_down_; }
  // Where pointer `id` (0 the mouse) is while it is down.
  std::optional<vec2> pointer_position(int id) const;
  vec2 screen_size() const { return screen_; }
  const SafeInsets& safe_insets() const { return insets_; }

  // Pressed among the events the UI event system took this frame.
  bool key_pressed(UiKey key) const { return (pressed_ >> unsigned(key)) & 1u; }

  // A text field has the focus: the backend sends typed text, and letters stop steering.
  void set_text_entry(bool on) { text_entry_ = on; }
  bool text_entry() const { return text_entry_; }

  // How often the window lost the focus so far; the game pauses when it grows.
  unsigned focus_losses() const { return focus_losses_; }

  // The UI event system takes the queued events once per frame. The two vectors trade storage,
  // so a steady stream of pointer moves allocates nothing.
  void take_events(std::vector<InputEvent>& out);
  std::vector<InputEvent> take_events() {
    std::vector<InputEvent> out;
    take_events(out);
    return out;
  }

 private:
  std::map<std::string, float> held_axes_;
  std::map<std::string, float> device_axes_;
  std::vector<Touch> touches_;
  std::vector<InputEvent> events_;
  float key_axis(const std::string& name) const;

  unsigned keys_ = 0;
  unsigned pressed_ = 0;  // UiKey bits
  bool text_entry_ = false;
  unsigned focus_losses_ = 0;
  vec2 mouse_{0.0f};
  vec2 real_mouse_{0.0f};  // where the mouse itself is, whatever the fingers do
  int mouse_finger_ = 0;   // the finger driving the mouse position; 0 when none
  bool mouse_down_ = false;
  vec2 screen_{800.0f, 480.0f};
  SafeInsets insets_;
  InputObserver* observer_ = nullptr;
};

}  // namespace rc
