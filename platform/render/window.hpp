#pragma once
// The game's window: an SDL2 window with a GLES 3.0 context, 800 x 480 by default and
// resizable, the picture letterboxed to keep the 800:480 layout. As a frame listener it feeds
// Input from SDL's events before each frame (mouse, touch, wheel, keyboard, gamepad, and typed
// text while a text field has the focus) and draws the scene and the UI after it.
#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/render/device_input.hpp"
#include "platform/render/letterbox.hpp"

namespace rc {

class SceneRenderer;
class UiRenderer;

struct WindowOptions {
  int width = kReferenceWidth;
  int height = kReferenceHeight;
  bool fullscreen = false;
  // Draws without showing anything: SDL's offscreen driver (an EGL pbuffer), for headless
  // screenshots. Input is then left to the caller.
  bool offscreen = false;
  bool vsync = true;
  std::string title = "rcflight";
  std::string content_dir;  // pictures for UI images, and fonts/DejaVuSans.ttf if present
  std::string font_path;    // overrides the font
};

struct RenderStats {
  int cameras = 0;
  int draw_calls = 0;
  double cpu_ms = 0.0;   // building and submitting the frame, up to the swap
  double swap_ms = 0.0;  // the swap, where the driver finishes the frame
  // Totals over the frames after the first, which also builds the shaders and meshes.
  long frames = 0;
  double seconds = 0.0;  // wall time from the end of the first frame to the end of the last
  double total_cpu_ms = 0.0, total_swap_ms = 0.0;
};

// "Frames: N in S s (F per second), CPU per frame X ms, swap Y ms".
std::string describe(const RenderStats& s);

class Window : public FrameListener {
 public:
  // Made only by its factory; the key lets the factory use make_unique.
  class Key {
    friend class Window;
    Key() = default;
  };
  Window(Key, Engine& engine, Input& input);
  // Opens the window and registers it with the engine as a frame listener; null with a message
  // in `error` when there is no display or no GLES 3.0.
  static std::unique_ptr<Window> open(Engine& engine, Input& input, const WindowOptions& options, std::string* error);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void before_frame() override;
  void after_frame() override;

  // True once the window was closed (or the program asked to quit).
  bool quit_requested() const { return quit_; }
  // Writes the next drawn frame to a PNG.
  void request_screenshot(const std::string& path) { screenshot_path_ = path; }
  // Draws the current state once more and writes it to a PNG now (the last frame, at exit).
  bool save_screenshot(const std::string& path);

  void set_fullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Sets the window's size in window points (tests of the letterbox).
  void resize(int width, int height);
  Viewport viewport() const { return vp_; }
  vec2 drawable_size() const { return vec2(float(dw_), float(dh_)); }
  const RenderStats& stats() const { return stats_; }
  // Handles one SDL event as before_frame does.
  void handle_event(const SDL_Event& ev);

 private:
  void update_viewport();
  void render();
  void feed_axes();
  bool write_screenshot(const std::string& path);
  void sync_text_input();

  Engine& engine_;
  Input& input_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::vector<SDL_GameController*> pads_;
  FingerIds fingers_;
  Viewport vp_;
  int dw_ = kReferenceWidth, dh_ = kReferenceHeight;
  bool quit_ = false, fullscreen_ = false, offscreen_ = false, text_input_on_ = false;
  std::string screenshot_path_;
  RenderStats stats_;
  std::chrono::steady_clock::time_point first_frame_end_;
  bool drew_ = false;
};

}  // namespace rc
