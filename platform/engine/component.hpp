#pragma once
// The base of every behaviour on a scene object. The engine calls the hooks below; a class
// overrides only those it needs, and the engine's per-frame lists hold only the components
// that override the per-frame calls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/pointer_event.hpp"
#include "platform/engine/pool_allocator.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/slot.hpp"

namespace rc {

class Engine;
class GameObject;
struct Transform;

// Which per-frame hooks a class overrides; filled in when the component is created.
enum Hook : std::uint8_t {
  HookUpdate = 1,
  HookFixedUpdate = 2,
  HookLateUpdate = 4,
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();
  // Components made during play reuse the memory of those gone before (the size is the whole
  // object's: the destructor is virtual).
  static void* operator new(std::size_t size) { return BlockPool::take(size); }
  static void operator delete(void* p, std::size_t size) noexcept { BlockPool::give(p, size); }

  GameObject& object() const { return *object_; }
  Engine& engine() const;
  Transform& transform() const;
  // The registered name of this component's class ("RCToy").
  const std::string& type_name() const;

  bool activated() const { return activated_; }
  // Activated and its object active in the hierarchy: the engine is calling it.
  bool enabled() const { return enabled_; }

  template <class T>
  T* get_component() const;

  // Starts a timed routine owned by this component; it runs at once up to its first wait.
  void start_routine(Routine r);
  // Ends every routine of this component; a running one ends when it next suspends.
  void stop_routines();
  std::size_t routine_count() const { return routines_.size(); }

  // --- Hooks ---
  // Once in the component's life, before its first frame, at the engine's next safe point.
  virtual void on_activate() {}
  // After activation and whenever the object becomes active in the hierarchy again.
  virtual void on_enable() {}
  // When the object stops being active in the hierarchy, and before destruction.
  virtual void on_disable() {}
  // Once, at the end of the frame in which the object was destroyed (or on scene unload).
  virtual void on_destroy() {}
  // Every frame, after the fixed steps.
  virtual void update() {}
  // Every fixed physics step, before the physics world steps.
  virtual void fixed_update() {}
  // Every frame, after the frame calls and the routines.
  virtual void late_update() {}
  // After a physics step: this object's body started or stopped touching `other`'s.
  virtual void on_contact_begin(GameObject& /*other*/) {}
  virtual void on_contact_end(GameObject& /*other*/) {}
  // After a physics step: a trigger volume started or stopped overlapping `other`.
  virtual void on_trigger_enter(GameObject& /*other*/) {}
  virtual void on_trigger_exit(GameObject& /*other*/) {}
  // UI pointer events on this object's rectangle; drags and the release go to the pressed one.
  virtual void on_pointer_down(const PointerEvent& /*ev*/) {}
  virtual void on_drag(const PointerEvent& /*ev*/) {}
  virtual void on_pointer_up(const PointerEvent& /*ev*/) {}

 private:
  friend class Engine;
  friend class GameObject;
  template <class T>
  friend class Slot;

  GameObject* object_ = nullptr;
  std::uint8_t hooks_ = 0;
  bool activated_ = false;
  bool enabled_ = false;
  bool in_routine_list_ = false;
  // Positions in the engine's per-frame lists, so removal is O(1).
  int update_index_ = -1, fixed_index_ = -1, late_index_ = -1;
  PooledVector<Routine> routines_;
  PooledVector<SlotBase*> slots_;
};

// Which per-frame hooks T overrides, detected from the types of its member pointers.
template <class T>
constexpr std::uint8_t hooks_of() {
  std::uint8_t h = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) h |= HookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>) h |= HookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::late_update), void (Component::*)()>) h |= HookLateUpdate;
  return h;
}

template <class T>
void Slot<T>::set(T* c) {
  ptr_ = c;
  if (c) static_cast<Component*>(c)->slots_.push_back(this);
}

}  // namespace rc

#include "platform/engine/game_object.hpp"

namespace rc {
template <class T>
T* Component::get_component() const {
  return object_->get_component<T>();
}
}  // namespace rc
