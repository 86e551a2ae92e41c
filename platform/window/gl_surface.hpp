#pragma once
// What the GL renderer draws into: an SDL2 window with a GLES 3.0 context, 800 x 480 by default
// and resizable, or an offscreen surface (SDL's offscreen driver, an EGL pbuffer) for headless
// screenshots. The picture fills it at any shape; on phones the window keeps to landscape.
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/engine/math.hpp"
#include "platform/window/letterbox.hpp"

namespace rc {

struct WindowOptions {
  int width = kReferenceWidth;
  int height = kReferenceHeight;
  bool fullscreen = false;
  // Draws without showing anything, for headless screenshots.
  bool offscreen = false;
  bool vsync = true;
  std::string title = "rcflight";
  std::string content_dir;        // pictures for UI images, and fonts/DejaVuSans.ttf if present
  std::string font_path;          // overrides the font
  std::string program_cache_dir;  // linked shader programs kept between runs; none when empty
};

class GlSurface {
 public:
  // Made only by its factory; the key lets the factory use make_unique.
  class Key {
    friend class GlSurface;
    Key() = default;
  };
  explicit GlSurface(Key) {}
  // Null with a message in `error` when there is no display or no GLES 3.0.
  static std::unique_ptr<GlSurface> open(const WindowOptions& options, std::string* error);
  ~GlSurface();
  GlSurface(const GlSurface&) = delete;
  GlSurface& operator=(const GlSurface&) = delete;

  bool offscreen() const { return offscreen_; }
  // Sizes as SDL reports them now: the window in points, the drawable in pixels.
  vec2 window_size() const;
  vec2 drawable_size() const;
  // The game screen: the whole drawable.
  Viewport viewport() const;

  void set_fullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Sets the window's size in window points (tests of other screen shapes).
  void resize(int width, int height);
  void swap();

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool offscreen_ = false, fullscreen_ = false;
};

}  // namespace rc
