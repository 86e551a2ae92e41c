#pragma once
// One call a device backend (the window, an input script, the scripted pilot) makes on Input.
// A recorded run keeps them frame by frame, so a replay can make the same calls in the same
// frames and the game, whose simulation is deterministic, flies the same flight.
#include <cstdint>
#include <string>

#include "platform/engine/math.hpp"

namespace rc {

struct InputCall {
  // Click and Invoke are an input script's presses of a named button, made on the UI directly.
  enum class Kind : std::uint8_t {
    Pointer,
    Axis,
    DeviceAxis,
    Key,
    Text,
    UiKey,
    Wheel,
    FocusLost,
    ScreenSize,
    Click,
    Invoke,
  };
  Kind kind = Kind::Pointer;
  int id = 0;              // pointer id; Key or UiKey as its number
  std::uint8_t phase = 0;  // pointer phase; key: 1 pressed, 0 released
  vec2 at{0.0f};           // pointer position; screen size; at.x: axis value or wheel notches
  std::string text;        // axis name; typed text; button name
};

// Sees every call as Input receives it (the recorder of a run).
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  virtual void observe(const InputCall& call) = 0;
};

}  // namespace rc
