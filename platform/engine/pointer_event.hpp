#pragma once
#include "platform/engine/math.hpp"

namespace rc {

class Component;

// A UI pointer event: the pointer's position in screen pixels (origin bottom-left) and the
// camera that saw the press (null for an overlay canvas drawn without a camera).
struct PointerEvent {
  int pointer_id = 0;
  vec2 position{0.0f, 0.0f};
  const Component* press_camera = nullptr;
};

}  // namespace rc
