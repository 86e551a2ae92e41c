#pragma once
// The windowed device backend: before each frame it turns SDL's events into Input (mouse,
// touch, wheel, keyboard, gamepad, and typed text while a text field has the focus), keeps
// Input's screen size to the drawable, toggles full screen on F11 or Alt+Enter, and reports a
// phone's background and foreground events to the AppLifecycle service.
// Gamepad sticks go through a dead zone, and SDL's (touch, finger) pairs become the small pointer
// ids the game counts from 1.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/input/input.hpp"
#include "platform/window/gl_surface.hpp"
#include "platform/window/page_visibility.hpp"
#include "platform/window/platform_backend.hpp"
#include "platform/window/soft_keyboard.hpp"

namespace rc {

inline constexpr int kStickDeadZone = 8000;

// A raw stick axis (-32768..32767) as -1..1: 0 inside the dead zone, then rising evenly to 1.
float stick_value(int raw);

class FingerIds {
 public:
  // The pointer id of a finger, given the lowest free id when it first goes down.
  int down(std::int64_t touch, std::int64_t finger);
  // The id of a finger that is down, or 0 when it is unknown.
  int find(std::int64_t touch, std::int64_t finger) const;
  // Frees the finger's id; answers it (0 when unknown).
  int up(std::int64_t touch, std::int64_t finger);

 private:
  std::map<std::pair<std::int64_t, std::int64_t>, int> ids_;
};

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
  PageVisibility page_;  // in a browser, the page's visibility
  SoftKeyboard keyboard_;
  bool quit_ = false, text_input_on_ = false;
};

}  // namespace rc
