#pragma once
// The device side of a run: before each frame (FramePhase::Devices) it feeds Input from the
// player's devices. A windowed run plugs in the SDL backend (sdl_platform.hpp); a headless run
// the null one (null_platform.hpp), whose input comes from the script alone.
#include "platform/engine/engine.hpp"

namespace rc {

class PlatformBackend : public FrameListener {
 public:
  // True once the player closed the window.
  virtual bool quit_requested() const = 0;
};

}  // namespace rc
