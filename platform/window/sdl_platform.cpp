/*
 * Drains SDL's event queue once per frame and turns it into calls on Input, then adds the state
 * that is sampled instead of queued: screen size, steering axes and text focus. One-off events go
 * through handle_event(), while held keys and sticks are read in feed_axes() after the queue is
 * empty. The mouse is pointer 0 and fingers get ids from FingerIds, so the two never collide. The
 * engine calls before_frame() between the constructor's add_listener() and the destructor's
 * remove_listener().
 */
#include "platform/window/sdl_platform.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "platform/system/app_lifecycle.hpp"

namespace rc {

// The cap at 32767 makes both ends symmetric, since -32768 has a magnitude one larger. Subtracting
// the dead zone before scaling avoids a jump at its edge: 8000 gives 0, 20000 gives 12000 / 24767,
// about 0.48, and -32768 gives exactly -1.
float stick_value(int raw) {
  const int mag = std::min(std::abs(raw), 32767);
  if (mag <= kStickDeadZone) return 0.0f;
  const float v = float(mag - kStickDeadZone) / float(32767 - kStickDeadZone);
  return raw < 0 ? -v : v;
}

// A finger that is already down keeps its id. Otherwise the first gap is taken: with 1 and 3 in
// use the new finger gets 2. Ids start at 1 because 0 means both "unknown" here and the mouse in
// Input.
int FingerIds::down(std::int64_t touch, std::int64_t finger) {
  if (int id = find(touch, finger)) return id;
  std::set<int> used;
  for (const auto& [key, id] : ids_) used.insert(id);
  int id = 1;
  while (used.count(id)) ++id;
  ids_[{touch, finger}] = id;
  return id;
}

int FingerIds::find(std::int64_t touch, std::int64_t finger) const {
  auto it = ids_.find({touch, finger});
  return it == ids_.end() ? 0 : it->second;
}

int FingerIds::up(std::int64_t touch, std::int64_t finger) {
  auto it = ids_.find({touch, finger});
  if (it == ids_.end()) return 0;
  const int id = it->second;
  ids_.erase(it);
  return id;
}

SdlPlatform::SdlPlatform(Engine& engine, Input& input, GlSurface& surface)
    : engine_(engine), input_(input), surface_(surface), page_(engine.find_service<AppLifecycle>()), keyboard_(input) {
  input_.set_screen_size(surface_.viewport().size());
  engine_.add_listener(FramePhase::Devices, this);
}

SdlPlatform::~SdlPlatform() {
  // Leaves the engine first, so no frame can reach this object while its pads are being closed.
  engine_.remove_listener(this);
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

void SdlPlatform::handle_event(const SDL_Event& ev) {
  const Viewport vp = surface_.viewport();
  const vec2 window_size = surface_.window_size(), drawable = surface_.drawable_size();
  switch (ev.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    // A phone sends the game away (a call, the home button) and brings it back. SDL keeps
    // WILLENTERBACKGROUND's handling short on Android, so the listeners do only quick work.
    case SDL_APP_WILLENTERBACKGROUND:
      if (AppLifecycle* life = engine_.find_service<AppLifecycle>()) life->enter_background();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (AppLifecycle* life = engine_.find_service<AppLifecycle>()) life->enter_foreground();
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) input_.set_screen_size(vp.size());
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.lose_focus();
      break;
    case SDL_KEYDOWN: {
      const SDL_Keycode k = ev.key.keysym.sym;
      const bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
      // Tested before plain Enter, so Alt+Enter never reaches a text field as Enter. A repeat is
      // swallowed without toggling, or holding the key would flip the mode over and over.
      if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
        if (!ev.key.repeat) {
          surface_.set_fullscreen(!surface_.fullscreen());
          // Asks the surface again because `vp` was taken before the switch and holds the old
          // size.
          input_.set_screen_size(surface_.viewport().size());
        }
      } else if (k == SDLK_BACKSPACE) {
        // Backspace and Enter accept key repeats, so holding Backspace goes on deleting; Escape
        // and Android's back key act once per press.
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
      // SDL can also report a touch as mouse events. Those are dropped here, for motion and for
      // the wheel, or one finger would act both as itself and as pointer 0.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
      input_.pointer(0, ev.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                     window_to_screen(vp, vec2(float(ev.button.x), float(ev.button.y)), window_size, drawable));
      break;
    case SDL_MOUSEMOTION:
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
      input_.pointer(0, PointerPhase::Move,
                     window_to_screen(vp, vec2(float(ev.motion.x), float(ev.motion.y)), window_size, drawable));
      break;
    case SDL_MOUSEWHEEL:
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
      input_.wheel(ev.wheel.preciseY);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window, not in its units, so no window size
      // is needed here.
      const vec2 pos = touch_to_screen(vp, vec2(ev.tfinger.x, ev.tfinger.y), drawable);
      const auto touch = std::int64_t(ev.tfinger.touchId), finger = std::int64_t(ev.tfinger.fingerId);
      if (ev.type == SDL_FINGERDOWN)
        input_.pointer(fingers_.down(touch, finger), PointerPhase::Down, pos);
      else if (ev.type == SDL_FINGERUP) {
        // An unknown finger yields 0 and is skipped; passed on, it would count as the mouse.
        if (int id = fingers_.up(touch, finger)) input_.pointer(id, PointerPhase::Up, pos);
      } else if (int id = fingers_.find(touch, finger)) {
        input_.pointer(id, PointerPhase::Move, pos);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // `which` is a device index in this event but a joystick instance id in the removal event,
      // so removal has to compare instance ids.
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

void SdlPlatform::feed_axes() {
  // The array belongs to SDL and changes as events are pumped, so it is read after the queue has
  // been drained.
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  // Letters type into a focused text field instead of steering.
  const bool letters = !input_.text_entry();
  const auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || (letters && keys[b]); };
  // Opposite keys cancel out: right and left together give 1 - 1 = 0.
  float h = float(held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D)) - float(held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A));
  float v = float(held(SDL_SCANCODE_UP, SDL_SCANCODE_W)) - float(held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S));
  for (SDL_GameController* pad : pads_) {
    const float sx = stick_value(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    const float sy = -stick_value(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));  // SDL's y points down
    // The strongest source wins and nothing is summed, so the axis stays within -1..1. With a key
    // at 1 and a stick at -0.5 the key stays in charge; on a tie the earlier source does.
    if (std::abs(sx) > std::abs(h)) h = sx;
    if (std::abs(sy) > std::abs(v)) v = sy;
  }
  input_.set_device_axis("Horizontal", h);
  input_.set_device_axis("Vertical", v);
}

void SdlPlatform::sync_text_input() {
  const bool want = input_.text_entry();
  // Acts only when the focus changes, so SDL and the soft keyboard aren't started or stopped every
  // frame.
  if (want == text_input_on_) return;
  text_input_on_ = want;
  if (want)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
  keyboard_.show(want);
}

void SdlPlatform::before_frame() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) handle_event(ev);
  input_.set_screen_size(surface_.viewport().size());
  feed_axes();
  sync_text_input();
}

}  // namespace rc
