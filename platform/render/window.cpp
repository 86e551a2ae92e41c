/*
 * Ties SDL, the engine's frame loop and the two renderers together. Before a frame, queued SDL
 * events are turned into Input calls, the viewport is measured again and the held keys and sticks
 * are read as axes. After it, the scene and then the UI are drawn into the back buffer, a
 * requested screenshot is read from there, and the buffers are swapped and timed. The GL context
 * made in open must outlive both renderers, which sets the order of building and tearing down.
 */
#include "platform/render/window.hpp"

#include <SDL_image.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <filesystem>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/render/scene_renderer.hpp"
#include "platform/render/screenshot.hpp"
#include "platform/render/ui_renderer.hpp"

namespace rc {

namespace {

// The same mask starts and quits SDL, so that each subsystem started is also released.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A font given in the options is returned unchecked, then the one in the content folder if it
// exists, then the system's. The error code keeps a failed file check from throwing.
std::string font_for(const WindowOptions& o) {
  if (!o.font_path.empty()) return o.font_path;
  std::error_code ec;
  const auto bundled = std::filesystem::path(o.content_dir) / "fonts" / "DejaVuSans.ttf";
  if (!o.content_dir.empty() && std::filesystem::is_regular_file(bundled, ec)) return bundled.string();
  return kSystemFont;
}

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

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

std::unique_ptr<Window> Window::open(Engine& engine, Input& input, const WindowOptions& options, std::string* error) {
  const auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return nullptr;
  };
  // On X11, SDL takes GLX when it can make a GLES context there and EGL otherwise. Under Xvfb
  // with llvmpipe, GLX hands the frame to the server through shared memory and its frames cost
  // about half of EGL's.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // The video driver is chosen when the subsystem starts, so the hint has to come before it.
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  keep_freed_memory();
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    const std::string why = SDL_GetError();
    return fail("Cannot open a window (" + why + "). Is there a display? Run with --headless instead.");
  }
  // From here on each failed return destroys the window, whose destructor skips a missing context
  // or window and quits SDL. The failure above comes before there is anything to undo.
  auto w = std::make_unique<Window>(Key(), engine, input);
  w->offscreen_ = options.offscreen;
  // SDL reads these attributes when it creates the window and the context, so they are set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!w->window_)
    return fail(std::string("Cannot open a window (") + SDL_GetError() +
                "). Is there a display? Run with --headless instead.");
  w->fullscreen_ = options.fullscreen;
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) return fail(std::string("Cannot get a GLES 3.0 context: ") + SDL_GetError());
  // Acts on the current context, which SDL_GL_CreateContext has just made current.
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

  std::string why;
  w->scene_ = SceneRenderer::create(&why);
  if (!w->scene_) return fail("The scene shaders did not build: " + why);
  w->ui_ = UiRenderer::create(font_for(options), options.content_dir, engine.log(), &why);
  if (!w->ui_) return fail("The UI could not be set up: " + why);

  // SDL starts with text input on; the keyboard steers until a text field takes the focus.
  SDL_StopTextInput();
  w->update_viewport();
  // Registered last, once the viewport and both renderers exist, so a window that failed to open
  // is not added as a listener.
  engine.add_listener(FramePhase::Devices, w.get());
  return w;
}

Window::Window(Key, Engine& engine, Input& input) : engine_(engine), input_(input) {}

// The renderers are reset by hand because they free GL objects and need the context; left to the
// members' own destruction, they would go after this body had deleted it.
Window::~Window() {
  engine_.remove_listener(this);
  ui_.reset();
  scene_.reset();
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(kSubsystems);
}

void Window::update_viewport() {
  SDL_GL_GetDrawableSize(window_, &dw_, &dh_);
  vp_ = letterbox(dw_, dh_);
  input_.set_screen_size(vp_.size());
}

void Window::set_fullscreen(bool on) {
  // The flag changes only when SDL agrees, so the next toggle starts from the real state.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  update_viewport();
}

void Window::resize(int width, int height) {
  SDL_SetWindowSize(window_, width, height);
  update_viewport();
}

void Window::handle_event(const SDL_Event& ev) {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  // Mouse events count in window points and the viewport in drawable pixels. On a high-DPI display
  // 800 points may be 1600 pixels, so the conversion takes both sizes.
  const vec2 window_size{float(ww), float(wh)}, drawable{float(dw_), float(dh_)};
  switch (ev.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) update_viewport();
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.lose_focus();
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode k = ev.key.keysym.sym;
      const bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
      // Tested before plain Enter, or Alt+Enter would also reach the UI as a key. Repeats are
      // swallowed so that holding the keys does not flip the mode back and forth; Backspace and
      // Enter below do repeat.
      if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
        if (!ev.key.repeat) set_fullscreen(!fullscreen_);
      } else if (k == SDLK_BACKSPACE) {
        input_.press_key(UiKey::Backspace);
      } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        input_.press_key(UiKey::Enter);
      } else if ((k == SDLK_ESCAPE || k == SDLK_AC_BACK) && !ev.key.repeat) {
        input_.press_key(UiKey::Escape);
      }
      break;
    }
    case SDL_TEXTINPUT:
      input_.type_text(ev.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events made from touches are dropped, since the finger events below already report
      // the same press.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      input_.pointer(0, ev.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                     window_to_screen(vp_, vec2(float(ev.button.x), float(ev.button.y)), window_size, drawable));
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      input_.pointer(0, PointerPhase::Move,
                     window_to_screen(vp_, vec2(float(ev.motion.x), float(ev.motion.y)), window_size, drawable));
      break;
    case SDL_MOUSEWHEEL:
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
      input_.wheel(ev.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window, so the window's size in points is
      // not needed here.
      const vec2 pos = touch_to_screen(vp_, vec2(ev.tfinger.x, ev.tfinger.y), drawable);
      const auto touch = std::int64_t(ev.tfinger.touchId), finger = std::int64_t(ev.tfinger.fingerId);
      if (ev.type == SDL_FINGERDOWN)
        input_.pointer(fingers_.down(touch, finger), PointerPhase::Down, pos);
      else if (ev.type == SDL_FINGERUP) {
        // An id of 0 stands for a finger that is not being tracked, and its event is dropped. The
        // mouse uses 0 as its own pointer id.
        if (int id = fingers_.up(touch, finger)) input_.pointer(id, PointerPhase::Up, pos);
      } else if (int id = fingers_.find(touch, finger)) {
        input_.pointer(id, PointerPhase::Move, pos);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // In this event `which` is a device index, but in the removal event it is an instance id,
      // which is why removal compares it with the joystick's instance.
      if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which)) pads_.push_back(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      std::erase_if(pads_, [&](SDL_GameController* pad) {
        const bool gone = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == ev.cdevice.which;
        if (gone) SDL_GameControllerClose(pad);
        return gone;
      });
      break;
    default:
      break;
  }
}

void Window::feed_axes() {
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  // Letters type into a focused text field instead of steering.
  const bool letters = !input_.text_entry();
  // Arrow keys count at all times. Opposite keys cancel: right and left together give 1 - 1 = 0.
  const auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || (letters && keys[b]); };
  float h = float(held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D)) - float(held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A));
  float v = float(held(SDL_SCANCODE_UP, SDL_SCANCODE_W)) - float(held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S));
  for (SDL_GameController* pad : pads_) {
    const float sx = stick_value(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    const float sy = -stick_value(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));  // SDL's y points down
    // The strongest deflection wins, with ties going to the keyboard: a stick at 0.6 replaces an
    // idle 0 but not a held key's -1.
    if (std::abs(sx) > std::abs(h)) h = sx;
    if (std::abs(sy) > std::abs(v)) v = sy;
  }
  input_.set_device_axis("Horizontal", h);
  input_.set_device_axis("Vertical", v);
}

void Window::sync_text_input() {
  const bool want = input_.text_entry();
  // SDL is called only when the state changes. text_input_on_ starts false, which matches the
  // SDL_StopTextInput in open.
  if (want == text_input_on_) return;
  text_input_on_ = want;
  if (want)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// Events are polled first because polling also refreshes the keyboard and stick state that
// feed_axes reads, and may move the text focus that sync_text_input follows.
void Window::before_frame() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handle_event(ev);
  update_viewport();
  // Offscreen, the idle keyboard would otherwise set both axes to 0 before each frame.
  if (!offscreen_) feed_axes();
  sync_text_input();
}

void Window::render() {
  const auto start = std::chrono::steady_clock::now();
  // The scissor also limits glClear, so it is off while the whole drawable, including the bars
  // around the viewport, is cleared to black.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, dw_, dh_);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  stats_.cameras = scene_->draw(engine_, vp_);
  ui_->draw(engine_, vp_);
  stats_.draw_calls = scene_->draw_calls() + ui_->draw_calls();
  stats_.cpu_ms = ms_since(start);
}

// Reads the frame just rendered, so it has to run after render and before the swap, which leaves
// the back buffer undefined.
bool Window::write_screenshot(const std::string& path) {
  std::string why;
  if (write_png(path, dw_, dh_, read_pixels(dw_, dh_), &why)) return true;
  engine_.log().error("Screenshot not written: " + why);
  return false;
}

void Window::after_frame() {
  update_viewport();
  render();
  if (!screenshot_path_.empty()) {
    write_screenshot(screenshot_path_);
    // Cleared even if writing failed, so each request gets one try.
    screenshot_path_.clear();
  }
  const auto swap_start = std::chrono::steady_clock::now();
  SDL_GL_SwapWindow(window_);
  const auto end = std::chrono::steady_clock::now();
  stats_.swap_ms = std::chrono::duration<double, std::milli>(end - swap_start).count();
  // The first frame only starts the clock. After 601 drawn frames, frames is 600, and 10 seconds
  // since the first one ended make 60 per second.
  if (!drew_) {
    drew_ = true;
    first_frame_end_ = end;
    return;
  }
  ++stats_.frames;
  stats_.seconds = std::chrono::duration<double>(end - first_frame_end_).count();
  stats_.total_cpu_ms += stats_.cpu_ms;
  stats_.total_swap_ms += stats_.swap_ms;
}

std::string describe(const RenderStats& s) {
  // Before a second frame is drawn the totals are 0, and dividing by at least 1 gives averages of
  // 0.
  const double n = double(std::max(s.frames, 1L));
  char line[160];
  std::snprintf(line, sizeof line, "Frames: %ld in %.2f s (%.1f per second), CPU per frame %.2f ms, swap %.2f ms",
                s.frames, s.seconds, s.seconds > 0.0 ? double(s.frames) / s.seconds : 0.0, s.total_cpu_ms / n,
                s.total_swap_ms / n);
  return line;
}

// Renders without swapping, so the picture on show stays and the totals do not grow.
bool Window::save_screenshot(const std::string& path) {
  update_viewport();
  render();
  return write_screenshot(path);
}

}  // namespace rc
