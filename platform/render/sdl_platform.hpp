#pragma once
// The windowed device backend: before each frame it turns SDL's events into Input (mouse,
// touch, wheel, keyboard, gamepad, and typed text while a text field has the focus), keeps
// Input's screen size to the letterboxed picture and toggles full screen on F11 or Alt+Enter.
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/input/input.hpp"
#include "platform/input/platform_backend.hpp"
#include "platform/render/device_input.hpp"
#include "platform/render/gl_surface.hpp"

namespace rc {

class SdlPlatform final : public PlatformBackend {
 public:
  // Joins the engine's Devices phase until destroyed.
  SdlPlatform(Engine& engine, Input& input, GlSurface& surface);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  void before_frame() override;
  bool quit_requested() const override { return quit_; }
  // Handles one SDL event as before_frame does.
  void handle_event(const SDL_Event& ev);

 private:
  void feed_axes();
  void sync_text_input();

  Engine& engine_;
  Input& input_;
  GlSurface& surface_;
  std::vector<SDL_GameController*> pads_;
  FingerIds fingers_;
  bool quit_ = false, text_input_on_ = false;
};

}  // namespace rc
