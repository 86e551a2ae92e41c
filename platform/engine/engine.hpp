#pragma once
// The runtime the game's components live in: objects and scenes, activation, the frame,
// fixed physics steps, timed routines, time and time scale, deferred destruction.
//
// One frame, in order (Engine::frame):
//   1. an asynchronous scene load requested in an earlier frame takes effect
//   2. frame listeners' before_frame, in the order of FramePhase (devices, script, scripted
//      pilot, finished web requests and ad-network events, UI events)
//   3. zero or more fixed steps of 0.02 s of scaled time, each: the components' fixed_update,
//      then the physics stepper (which steps the world and makes the contact and trigger calls)
//   4. the components' update
//   5. routines whose wait has ended
//   6. the components' late_update
//   7. deferred destruction
//   8. frame listeners' after_frame, in the order of FramePhase (rendering, audio)
// Between batches lies a safe point: a synchronous scene load takes effect there (the rest of
// the batch that asked for it does not run) and newly created components are activated, in
// creation order, while their object is active in the hierarchy.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.hpp"
#include "platform/engine/component_ref.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/object_ref.hpp"
#include "platform/engine/prototype.hpp"
#include "platform/engine/registry.hpp"
#include "platform/system/log.hpp"
#include "platform/system/random.hpp"

namespace rc {

// Where a frame listener takes part in the frame. Every listener is called in both passes,
// before_frame at step 2 and after_frame at step 8; each pass goes through the phases in this
// order, and through the listeners of one phase in the order they were added.
enum class FramePhase {
  Devices,   // the platform backend queues device events (pointers, keys, text, wheel) in Input
  Script,    // an input script's actions due by now
  Pilot,     // the scripted pilot's fingers
  Replies,   // finished web requests and ad-network events are delivered, before the routine pass
  UiEvents,  // Input's queue reaches the widgets
  Render,    // after the frame: the picture
  Audio,     // after the frame: the sound sources follow their objects
};

// A facility that takes part in every frame (input, UI events, rendering, audio).
class FrameListener {
 public:
  virtual ~FrameListener() = default;
  virtual void before_frame() {}
  virtual void after_frame() {}
};

// Steps the physics world by one fixed step and then makes the contact and trigger calls.
// It stops dispatching when Engine::batch_interrupted() turns true.
class PhysicsStepper {
 public:
  virtual ~PhysicsStepper() = default;
  virtual void step(float dt) = 0;
  // The engine is being destroyed, after its objects: the stepper must not reach it again.
  virtual void engine_destroyed() {}
};

struct SceneLoadRecord {
  std::string name;
  double time;
  long long frame;
};

class Engine {
 public:
  static constexpr float kFixedStep = 0.02f;
  static constexpr int kMaxStepsPerFrame = 8;
  // Sums of frame lengths drift by a few ulps; a wait of 1 s after 50 frames of 0.02 s is over.
  static constexpr double kTimeEpsilon = 1e-7;

  Engine(const ComponentRegistry& registry, const Resources& resources, Log& log, Random& random);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  const ComponentRegistry& registry() const { return registry_; }
  const Resources& resources() const { return resources_; }
  Log& log() const { return log_; }
  Random& random() const { return random_; }

  // Platform services (input, physics world, prefs, settings…), found by type. A service is
  // never missing: when none was registered (or it was withdrawn), the engine makes the type's
  // working default, `static std::unique_ptr<T> T::make_fallback(Engine&)` (an Input nothing
  // feeds, a preference store kept in memory, a physics world of its own…), and keeps it until
  // the engine's objects are gone.
  template <class T>
  void set_service(T* s) {
    services_[std::type_index(typeid(T))] = s;
  }
  template <class T>
  T& service() const {
    if (T* s = find_service<T>()) return *s;
    std::unique_ptr<T> made = T::make_fallback(const_cast<Engine&>(*this));
    T* s = made.get();
    fallbacks_.emplace_back(std::move(made));
    services_[std::type_index(typeid(T))] = s;
    return *s;
  }
  // Only for a facility that may be absent and has no default: the sound output (OpenAL may
  // offer no device at all), the two ad networks and the display. Null when none is registered.
  template <class T>
  T* find_service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  void add_listener(FramePhase phase, FrameListener* l);
  void remove_listener(FrameListener* l);
  void set_physics(PhysicsStepper* p) { physics_ = p; }

  // --- Time ---
  double time() const { return time_; }  // scaled game time
  double unscaled_time() const { return unscaled_time_; }
  float delta_time() const { return delta_time_; }  // scaled length of the current frame
  float fixed_delta_time() const { return kFixedStep; }
  // The scale of game time: 0 while any component holds time still, else the set scale.
  float time_scale() const { return time_holds_.empty() ? time_scale_ : 0.0f; }
  void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
  // Time stands still while at least one holder holds it (the pause panel, a house ad), so one
  // holder letting go never resumes time another still holds. A holder that is destroyed lets go.
  void hold_time(const Component& holder);
  void release_time(const Component& holder);
  bool holds_time(const Component& holder) const;
  long long frame_count() const { return frame_count_; }
  long long fixed_step_count() const { return fixed_steps_; }

  // Runs one frame of `dt` real seconds.
  void frame(double dt);

  // --- Objects ---
  GameObject& create_object(std::string name);
  // Creates the prototype's roots (as children of `parent`, or as scene roots) and answers the
  // first one. Their components are activated at the next safe point.
  GameObject* instantiate(const Prototype& p, GameObject* parent = nullptr);
  // Marks the object and its subtree for destruction at the end of the frame.
  void destroy(GameObject& o);
  // The object (a root, or the root above it) survives every later scene load.
  void keep_alive(GameObject& o);
  // The first active object with this name, searched depth-first over all roots.
  GameObject* find(std::string_view name) const;
  GameObject* find_with_tag(std::string_view tag) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  // The same objects, in the same order, handed to fn without building a list.
  void for_each_with_tag(std::string_view tag, const std::function<void(GameObject&)>& fn) const;
  void for_each_object(const std::function<void(GameObject&)>& fn) const;
  std::vector<GameObject*> roots() const;
  // Calls fn on each root, scene roots first, without copying the list; roots added meanwhile
  // are left for the next walk.
  template <class F>
  void for_each_root(F&& fn) const {
    for (std::size_t i = 0, n = scene_roots_.size(); i < n && i < scene_roots_.size(); ++i) fn(*scene_roots_[i]);
    for (std::size_t i = 0, n = kept_roots_.size(); i < n && i < kept_roots_.size(); ++i) fn(*kept_roots_[i]);
  }

  // --- Scenes ---
  // Takes effect at the next safe point of this frame.
  void load_scene(const std::string& name);
  // Takes effect at the start of a later frame.
  void load_scene_async(const std::string& name);
  // Loads at once, outside a frame (the program's first scene, tests).
  bool load_scene_now(const std::string& name);
  const std::string& active_scene() const { return active_scene_; }
  const std::vector<SceneLoadRecord>& scene_loads() const { return scene_loads_; }
  // True while a synchronous load waits: the running batch must stop making calls.
  bool batch_interrupted() const { return !pending_sync_load_.empty(); }

  // Calls a bound component operation (UI buttons).
  void call(const CallBinding& b);
  // Counts changes to what static subtrees hold (objects made or freed in them, activity,
  // components added, enabled or disabled, the static flag itself): a renderer that draws them
  // from buffers built once rebuilds when it moves.
  std::uint64_t static_changes() const { return static_changes_; }
  void note_static_change() { ++static_changes_; }

  // Runs the activations that are due now (the program calls it after a direct load; tests).
  void run_safe_point();

  // Internal: used by Component and GameObject.
  void on_component_added(Component& c);
  void enable_subtree(GameObject& o);
  void disable_subtree(GameObject& o);
  void start_routine(Component& c, Routine r);
  void stop_routines(Component& c);
  std::size_t pending_activations() const { return pending_.size(); }
  // Timed routines alive, of every component (the soak's growth check).
  std::size_t live_routines() const;

 private:
  void activate(Component& c);
  void enable(Component& c);
  void disable(Component& c);
  void run_batch(std::vector<Component*>& list, void (Component::*hook)());
  // After a load: room in the engine's lists and the block pool for what play makes.
  void make_room_for_play();
  void run_routines();
  void perform_load(const std::string& name);
  void flush_destroyed();
  void delete_object(GameObject& o);
  void forget_component(Component& c);
  void compact_lists();
  void list_add(std::vector<Component*>& list, int& index, Component& c);
  void list_remove(std::vector<Component*>& list, int& index);
  // Whether a search over the roots, depth-first, reaches the object (it and all above it are
  // active, below a listed root), and which of two reached objects such a search meets first.
  static bool reached(const GameObject& o);
  bool comes_first(const GameObject& a, const GameObject& b) const;
  template <auto Link, auto Key>
  GameObject* first_reached(const ObjectIndex& index, std::string_view key) const;

  friend class GameObject;  // objects enter the table when made and leave it when freed
  const ComponentRegistry& registry_;
  const Resources& resources_;
  Log& log_;
  Random& random_;
  mutable std::unordered_map<std::type_index, void*> services_;
  struct PhasedListener {
    FramePhase phase;
    FrameListener* listener;
  };
  std::vector<PhasedListener> listeners_;  // sorted by phase
  PhysicsStepper* physics_ = nullptr;

  double time_ = 0.0, unscaled_time_ = 0.0, accumulator_ = 0.0;
  float delta_time_ = 0.0f, time_scale_ = 1.0f;
  std::vector<const Component*> time_holds_;
  long long frame_count_ = 0, fixed_steps_ = 0;
  std::uint64_t static_changes_ = 0;

  ObjectTable objects_;  // declared before the roots, so it and the indexes outlive every object
  ObjectIndex names_{&GameObject::name, &GameObject::name_link_};
  ObjectIndex tags_{&GameObject::tag, &GameObject::tag_link_};
  std::vector<std::unique_ptr<GameObject>> scene_roots_;
  std::vector<std::unique_ptr<GameObject>> kept_roots_;
  std::vector<Component*> pending_, activation_batch_;
  std::vector<GameObject*> pending_destroy_, destroy_batch_, destroy_tops_;
  std::vector<Component*> update_list_, fixed_list_, late_list_;
  std::vector<Component*> routine_owners_;
  bool lists_dirty_ = false;
  Routine::Handle running_routine_;
  std::vector<Routine> finished_while_running_;

  std::string active_scene_;
  std::string pending_sync_load_;
  std::string pending_async_load_;
  long long async_requested_frame_ = 0;
  std::vector<SceneLoadRecord> scene_loads_;
  bool loaded_this_frame_ = false;
  // The defaults service() made. Last, so they go first after the destructor has removed every
  // object, while the rest of the engine still stands.
  mutable std::vector<std::shared_ptr<void>> fallbacks_;
};

}  // namespace rc
