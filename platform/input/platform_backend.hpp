#pragma once
// The device side of a run: before each frame (FramePhase::Devices) it feeds Input from the
// player's devices. A windowed run plugs in the SDL backend; a headless run the null one,
// whose input comes from the script alone.
#include "platform/engine/engine.hpp"

namespace rc {

class PlatformBackend : public FrameListener {
 public:
  // True once the player closed the window.
  virtual bool quit_requested() const = 0;
};

// No devices: nothing to feed and no window to close.
class NullPlatform final : public PlatformBackend {
 public:
  bool quit_requested() const override { return false; }
};

}  // namespace rc
