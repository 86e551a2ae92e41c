#pragma once
// The UI event system: at the start of each frame it takes Input's queued events in order. For
// a press it finds the topmost rectangle under the pointer and sends on_pointer_down to the
// components of the object that handles it; that pointer's drags and its release go to the same
// object, for each pointer on its own (two fingers can hold two controls). Typed text, backspace
// and enter go to the focused InputField, the wheel to the ScrollList under the mouse.
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/component_ref.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {

// The object that handles a press on `hit`: the nearest one, from `hit` up, with a component
// that is more than layout or graphics (a button's caption passes the press to the button).
GameObject* pointer_handler(GameObject* hit);

class UiEvents : public FrameListener {
 public:
  explicit UiEvents(Engine& engine);
  UiEvents(const UiEvents&) = delete;
  UiEvents& operator=(const UiEvents&) = delete;
  ~UiEvents() override = default;

  // Creates the event system and registers it as the engine's service and frame listener. The
  // destructor leaves the engine alone, so the engine may go first; to drop the event system
  // while the engine goes on running frames, call uninstall() first.
  static std::unique_ptr<UiEvents> install(Engine& engine);
  void uninstall();

  void before_frame() override;
  void after_frame() override;
  // Handles one event at once (before_frame hands them over in order).
  void handle(const InputEvent& event, const std::vector<GameObject*>& order);

  // The object that pointer `id` pressed and still holds, or null.
  GameObject* holder(int id) const;

 private:
  struct Press {
    ObjectRef object;                      // missing once the pressed object is freed
    ComponentRef<const Component> camera;  // likewise: a canvas's camera may go while a finger is down
  };
  void deliver(const ObjectRef& to, const PointerEvent& ev, void (Component::*hook)(const PointerEvent&));
  void drop_lost_presses(const std::vector<GameObject*>& order);
  void handle_pointer(const InputEvent& change, const std::vector<GameObject*>& order);

  // The presses by pointer, in a list with room for every finger made once: a finger touching
  // down during play allocates nothing.
  using Presses = std::vector<std::pair<int, Press>>;
  Presses::iterator find_press(int id);
  Presses::const_iterator find_press(int id) const;
  static constexpr std::size_t kFingers = 16;

  Engine& engine_;
  Presses presses_;
  std::size_t stocked_after_load_ = 0;
  // Kept between frames, so that handling a moving finger allocates nothing.
  std::vector<InputEvent> events_;
  UiDrawOrder order_;
  std::size_t scene_loads_seen_ = 0;
};

}  // namespace rc
