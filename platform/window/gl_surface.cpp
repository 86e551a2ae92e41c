#include "platform/window/gl_surface.hpp"

#include <SDL_image.h>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace rc {

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

// A software GL driver allocates and frees its vertex and bin buffers in every draw. By default
// glibc hands large freed blocks and the freed top of the heap back to the system at once, so
// each frame faulted the same pages in again (a sixth of a flight frame's CPU time under
// llvmpipe). Freed memory up to these sizes stays with the process instead.
void keep_freed_memory() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace

std::unique_ptr<GlSurface> GlSurface::open(const WindowOptions& options, std::string* error) {
  const auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return nullptr;
  };
  // On X11, SDL takes GLX when it can make a GLES context there and EGL otherwise. Under Xvfb
  // with llvmpipe, GLX hands the frame to the server through shared memory and its frames cost
  // about half of EGL's.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The layout is made for landscape: a phone keeps the window there, either way up.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  keep_freed_memory();
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    const std::string why = SDL_GetError();
    return fail("there is no display SDL can open (" + why + ").");
  }
  // With no display at all, SDL falls through its list to drivers that show nothing (offscreen,
  // dummy); those are a window only when asked for, as headless screenshots and tests do.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    SDL_QuitSubSystem(kSubsystems);
    return fail("there is no display SDL can open (it found only its " + driver + " driver, which shows nothing).");
  }
  auto s = std::make_unique<GlSurface>(Key());
  s->offscreen_ = options.offscreen;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!s->window_) return fail(std::string("SDL could not make a window (") + SDL_GetError() + ").");
  s->fullscreen_ = options.fullscreen;
  s->context_ = SDL_GL_CreateContext(s->window_);
  if (!s->context_) return fail(std::string("Cannot get a GLES 3.0 context: ") + SDL_GetError());
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  // SDL starts with text input on; the keyboard steers until a text field takes the focus.
  SDL_StopTextInput();
  return s;
}

GlSurface::~GlSurface() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(kSubsystems);
}

vec2 GlSurface::window_size() const {
  int w = 1, h = 1;
  SDL_GetWindowSize(window_, &w, &h);
  return vec2(float(w), float(h));
}

vec2 GlSurface::drawable_size() const {
  int w = kReferenceWidth, h = kReferenceHeight;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return vec2(float(w), float(h));
}

Viewport GlSurface::viewport() const {
  const vec2 d = drawable_size();
  return screen_viewport(int(d.x), int(d.y));
}

void GlSurface::set_fullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void GlSurface::resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void GlSurface::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace rc
