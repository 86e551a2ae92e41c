// The engine's frame and the lives of its objects. Sections, in order:
//   (top)           making the engine, frame listeners
//   the frame       Engine::frame: the phases, fixed steps, the safe point
//   lifecycle       components activated, enabled, disabled, destroyed; the lists kept compact
//   objects         objects made, parented and freed
//   time holds      holds on the game clock
//   scenes          scene loads, now and at the next safe point, and objects kept across them
// Routines are in engine_routines.cpp, finding objects in object_search.cpp, making objects from
// content in instantiate.cpp.
#include "platform/engine/engine.hpp"

#include <algorithm>
#include <utility>

#include "platform/engine/block_pool.hpp"

namespace rc {

namespace {
// Free blocks of each size kept ready after a load: a scene's first alerts, pop-ups, rings
// entering the physics world and Bullet's contact pairs take no more than this before freed
// ones come back.
constexpr int kStockedBlocks = 24;
// Extra slots reserved beyond twice a list's size: a list of 10 gets room for at least 2 * 10 + 64
// = 84 entries, and an empty one for 64.
constexpr std::size_t kListHeadroom = 64;
}  // namespace

Engine::Engine(const ComponentRegistry& registry, const Resources& resources, Log& log, Random& random)
    : registry_(registry), resources_(resources), log_(log), random_(random) {}

Engine::~Engine() {
  // Tear down as a scene unload would, so components see on_disable/on_destroy and slots clear.
  pending_destroy_.clear();
  // Every root, scene and kept, runs its hooks before any list is cleared, so a hook that looks at
  // an object under another root still finds it in memory.
  for (auto& r : scene_roots_) delete_object(*r);
  for (auto& r : kept_roots_) delete_object(*r);
  scene_roots_.clear();
  kept_roots_.clear();
  if (physics_) physics_->engine_destroyed();
}

// upper_bound finds the first listener of a later phase, so a new one lands behind those of its
// own phase: a second Pilot goes after the first and before Render. The engine stores only the
// pointer and never deletes the listener.
void Engine::add_listener(FramePhase phase, FrameListener* l) {
  const auto at = std::upper_bound(listeners_.begin(), listeners_.end(), phase,
                                   [](FramePhase p, const PhasedListener& e) { return p < e.phase; });
  listeners_.insert(at, {phase, l});
}

void Engine::remove_listener(FrameListener* l) {
  std::erase_if(listeners_, [&](const PhasedListener& e) { return e.listener == l; });
}

// ---------------------------------------------------------------- the frame

std::size_t Engine::live_routines() const {
  std::size_t n = 0;
  for (const Component* c : routine_owners_)
    if (c) n += c->routine_count();
  return n;
}

void Engine::frame(double dt) {
  ++frame_count_;
  unscaled_time_ += dt;
  // The scale is read once per frame, so a hold taken or released later in this frame first
  // changes the length of the next one.
  const double scaled = dt * double(time_scale());
  delta_time_ = float(scaled);
  time_ += scaled;

  // A request made in frame 10 is passed over until the count reads 11, so the load never happens
  // in the frame that asked for it.
  if (!pending_async_load_.empty() && async_requested_frame_ < frame_count_) {
    std::string name = std::move(pending_async_load_);
    pending_async_load_.clear();
    perform_load(name);
  }
  run_safe_point();

  // Walked by index because a listener may add another during its call, which can reallocate the
  // vector.
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    listeners_[i].listener->before_frame();
    run_safe_point();
  }

  accumulator_ += scaled;
  int steps = 0;
  // The remainder carries over: a scaled frame of 0.05 s runs two steps and leaves 0.01 s. A frame
  // of 0.3 s runs the full 8 steps (0.16 s), and the remaining 0.14 s is then dropped; 0.17 s also
  // runs 8, but its last 0.01 s is less than a step and is kept.
  while (accumulator_ + kTimeEpsilon >= kFixedStep && steps < kMaxStepsPerFrame) {
    accumulator_ -= kFixedStep;
    ++steps;
    ++fixed_steps_;
    run_batch(fixed_list_, &Component::fixed_update);
    run_safe_point();
    // The step may make calls that request a load or create components, so it gets a safe point of
    // its own before the next fixed step.
    if (physics_) {
      physics_->step(kFixedStep);
      run_safe_point();
    }
  }
  // A frame longer than the step cap drops the excess instead of spiralling.
  if (steps == kMaxStepsPerFrame && accumulator_ > kFixedStep) accumulator_ = 0.0;

  run_batch(update_list_, &Component::update);
  run_safe_point();
  run_routines();
  run_safe_point();
  run_batch(late_list_, &Component::late_update);
  run_safe_point();

  flush_destroyed();
  // Has to follow flush_destroyed, whose deletions blank more slots, and must stay outside the
  // batches, since it moves entries and rewrites their indices.
  if (lists_dirty_) compact_lists();
  // At the end of a load's frame, once the new scene is activated and has stepped once.
  if (std::exchange(loaded_this_frame_, false)) make_room_for_play();

  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i].listener->after_frame();
}

void Engine::run_batch(std::vector<Component*>& list, void (Component::*hook)()) {
  // Components enabled during the batch are appended and wait for the next one.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // The slot was blanked by list_remove, possibly by a hook earlier in this same batch.
    if (!c) continue;
    (c->*hook)();
    if (batch_interrupted()) return;
  }
}

void Engine::run_safe_point() {
  for (;;) {
    // Loads go before activations, and the loop starts over after each, so components made by the
    // new scene or by activation hooks are also activated before this returns.
    if (!pending_sync_load_.empty()) {
      std::string name = std::move(pending_sync_load_);
      // A moved-from string need not be empty, and batch_interrupted() reads emptiness as "no load
      // waiting". Clearing before the load also leaves the field free for a new request made by a
      // hook during it.
      pending_sync_load_.clear();
      perform_load(name);
      continue;
    }
    if (pending_.empty()) return;
    // Two kept lists trade places (a nested call starts from an empty one), so activating what
    // was made during play needs no memory of its own.
    std::vector<Component*> batch = std::move(activation_batch_);
    batch.clear();
    batch.swap(pending_);
    for (std::size_t i = 0; i < batch.size(); ++i) {
      Component* c = batch[i];
      // A component can already be activated here, when enable_subtree reached it while it was
      // still queued.
      if (!c || c->activated_ || c->object().destroyed()) continue;
      // Inactive objects get their components activated when they become active.
      if (!c->object().active_in_hierarchy()) continue;
      activate(*c);
      if (batch_interrupted()) {
        // The load unloads the old scene; activations still due belong to its objects or to
        // kept-alive ones, which go on waiting.
        for (std::size_t j = i + 1; j < batch.size(); ++j) pending_.push_back(batch[j]);
        break;
      }
    }
    activation_batch_ = std::move(batch);
  }
}

// ---------------------------------------------------------------- lifecycle

void Engine::on_component_added(Component& c) { pending_.push_back(&c); }

// The flag is set first so that a hook leading back into enable_subtree cannot activate the
// component twice. The component joins the hook lists before on_activate runs, and if on_activate
// switches it off again, on_enable is skipped.
void Engine::activate(Component& c) {
  c.activated_ = true;
  enable(c);
  c.on_activate();
  if (c.enabled_) c.on_enable();
}

void Engine::enable(Component& c) {
  if (c.enabled_) return;
  c.enabled_ = true;
  if (c.object_->in_static_subtree()) note_static_change();
  if (c.hooks_ & HookUpdate) list_add(update_list_, c.update_index_, c);
  if (c.hooks_ & HookFixedUpdate) list_add(fixed_list_, c.fixed_index_, c);
  if (c.hooks_ & HookLateUpdate) list_add(late_list_, c.late_index_, c);
}

// By the time on_disable runs, the component is off the lists, its routines are stopped and
// enabled_ is false, so a routine started from that hook is refused with an error.
void Engine::disable(Component& c) {
  if (!c.enabled_) return;
  c.enabled_ = false;
  if (c.object_->in_static_subtree()) note_static_change();
  list_remove(update_list_, c.update_index_);
  list_remove(fixed_list_, c.fixed_index_);
  list_remove(late_list_, c.late_index_);
  stop_routines(c);
  c.on_disable();
}

void Engine::enable_subtree(GameObject& o) {
  if (!o.active_) return;
  // Both loops go by index and read the size afresh, because hooks may add components or children
  // while they run.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!c.activated_) {
      activate(c);
    } else if (!c.enabled_) {
      enable(c);
      c.on_enable();
    }
    if (!o.active_in_hierarchy()) return;  // a hook deactivated the object again
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) enable_subtree(*o.children_[i]);
}

void Engine::disable_subtree(GameObject& o) {
  for (auto& c : o.components_) disable(*c);
  for (auto& ch : o.children_)
    if (ch->active_) disable_subtree(*ch);
}

void Engine::list_add(std::vector<Component*>& list, int& index, Component& c) {
  index = int(list.size());
  list.push_back(&c);
}

// Blanks the slot instead of erasing it, because run_batch may be walking the list and later
// entries must keep their positions. A negative index means the component is not in this list, so
// disable can call this for all three lists.
void Engine::list_remove(std::vector<Component*>& list, int& index) {
  if (index < 0) return;
  list[std::size_t(index)] = nullptr;
  index = -1;
  lists_dirty_ = true;
}

// Slides the live entries down in their existing order and rewrites each stored index, which
// list_remove relies on to find the slot. For [A, null, B], B moves from 2 to 1 and the list
// shrinks to two.
void Engine::compact_lists() {
  auto compact = [](std::vector<Component*>& list, int Component::*idx) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[w] = list[r];
      list[w]->*idx = int(w);
      ++w;
    }
    list.resize(w);
  };
  compact(update_list_, &Component::update_index_);
  compact(fixed_list_, &Component::fixed_index_);
  compact(late_list_, &Component::late_index_);
  std::erase(routine_owners_, nullptr);
  lists_dirty_ = false;
}

// ---------------------------------------------------------------- objects

GameObject& Engine::create_object(std::string name) {
  scene_roots_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  scene_roots_.back()->listed_root_ = true;
  return *scene_roots_.back();
}

// Only flags and queues the object, so its memory stays valid for the rest of the batch. A second
// call changes nothing. Descendants get their own flag when delete_object walks the subtree.
void Engine::destroy(GameObject& o) {
  if (o.destroyed_) return;
  o.destroyed_ = true;
  pending_destroy_.push_back(&o);
}

void Engine::keep_alive(GameObject& o) {
  GameObject* root = &o;
  while (root->parent_) root = root->parent_;
  if (root->kept_alive_) return;
  root->kept_alive_ = true;
  // Moving the unique_ptr between lists leaves the object at its address, so pointers to it stay
  // good. A root that is not among the scene roots gets the flag but changes no list.
  auto it = std::find_if(scene_roots_.begin(), scene_roots_.end(), [&](const auto& p) { return p.get() == root; });
  if (it == scene_roots_.end()) return;
  kept_roots_.push_back(std::move(*it));
  scene_roots_.erase(it);
}

void Engine::flush_destroyed() {
  // Hooks run below may destroy further objects; these collect in pending_destroy_ and are handled
  // by another round before this returns.
  while (!pending_destroy_.empty()) {
    // Kept lists (a nested call starts from empty ones), so destroying objects during play
    // needs no memory of its own.
    std::vector<GameObject*> batch = std::move(destroy_batch_);
    batch.clear();
    batch.swap(pending_destroy_);
    // Objects under a destroyed parent go with the parent: pick the top ones first, since
    // freeing a parent frees them.
    std::vector<GameObject*> tops = std::move(destroy_tops_);
    tops.clear();
    // If a parent and its child were both destroyed, only the parent is picked. All picking is
    // done before anything is freed, because afterwards the child's pointer in batch would dangle.
    for (GameObject* o : batch) {
      bool ancestor_destroyed = false;
      for (GameObject* p = o->parent_; p; p = p->parent_)
        if (p->destroyed_) ancestor_destroyed = true;
      if (!ancestor_destroyed && std::find(tops.begin(), tops.end(), o) == tops.end()) tops.push_back(o);
    }
    for (GameObject* o : tops) {
      delete_object(*o);
      // The object is freed only here, after all hooks of its subtree have run, by erasing the
      // owning pointer from its parent's children or from the root list that kept_alive_ points
      // to.
      auto erase_from = [&](auto& v) { std::erase_if(v, [&](const auto& p) { return p.get() == o; }); };
      if (o->parent_)
        erase_from(o->parent_->children_);
      else if (o->kept_alive_)
        erase_from(kept_roots_);
      else
        erase_from(scene_roots_);
    }
    destroy_batch_ = std::move(batch);
    destroy_tops_ = std::move(tops);
  }
}

// Ends the lives of the subtree's components; the caller frees the objects.
void Engine::delete_object(GameObject& o) {
  if (o.in_static_subtree()) note_static_change();
  // Children end before their parent's components, so a parent's on_destroy runs after those of
  // everything below it.
  for (auto& ch : o.children_) delete_object(*ch);
  for (auto& c : o.components_) {
    if (c->enabled_) disable(*c);
    // A component that was never activated gets no on_destroy, since it never got on_activate.
    if (c->activated_) c->on_destroy();
    forget_component(*c);
  }
  o.destroyed_ = true;
}

// Clears the engine's remaining raw pointers to a component about to be freed. A time hold left
// behind would keep the scale at 0 for good. Entries in the owner and pending lists are blanked,
// not erased, so that positions stay put for a walk in progress.
void Engine::forget_component(Component& c) {
  stop_routines(c);
  release_time(c);
  if (c.in_routine_list_) {
    std::replace(routine_owners_.begin(), routine_owners_.end(), &c, static_cast<Component*>(nullptr));
    c.in_routine_list_ = false;
    lists_dirty_ = true;
  }
  std::replace(pending_.begin(), pending_.end(), &c, static_cast<Component*>(nullptr));
}

// ---------------------------------------------------------------- time holds

void Engine::hold_time(const Component& holder) {
  // A holder is listed once, so a single release undoes any number of holds by it.
  if (!holds_time(holder)) time_holds_.push_back(&holder);
}

void Engine::release_time(const Component& holder) { std::erase(time_holds_, &holder); }

bool Engine::holds_time(const Component& holder) const {
  return std::find(time_holds_.begin(), time_holds_.end(), &holder) != time_holds_.end();
}

// ---------------------------------------------------------------- scenes

void Engine::load_scene(const std::string& name) { pending_sync_load_ = name; }

// A second request before the load replaces the name and counts its frame anew, so only the latest
// is carried out.
void Engine::load_scene_async(const std::string& name) {
  pending_async_load_ = name;
  async_requested_frame_ = frame_count_;
}

bool Engine::load_scene_now(const std::string& name) {
  if (!resources_.scene(name)) {
    log_.error("Scene not found: " + name);
    return false;
  }
  perform_load(name);
  run_safe_point();
  return true;
}

void Engine::perform_load(const std::string& name) {
  const Prototype* scene = resources_.scene(name);
  if (!scene) {
    log_.error("Scene not found: " + name);
    return;
  }
  // Must come first: the queue may point at objects in the old scene, which are freed below.
  flush_destroyed();
  std::vector<std::unique_ptr<GameObject>> old;
  // With the old roots moved aside, a root created by an on_destroy hook goes into the new scene's
  // list and is not freed with the old ones.
  old.swap(scene_roots_);
  // From here on find and find_with_tag no longer reach the old scene, even from hooks that run
  // during its teardown.
  for (auto& r : old) r->listed_root_ = false;
  // All hooks run before old.clear() frees anything, so objects of the old scene can still refer
  // to each other while they end.
  for (auto& r : old) delete_object(*r);
  old.clear();
  // forget_component blanked the entries of deleted components; what remains are kept-alive ones
  // still waiting for activation, which stay ahead of the new scene's.
  std::erase(pending_, nullptr);
  compact_lists();
  active_scene_ = name;
  scene_loads_.push_back({name, time_, frame_count_});
  instantiate(*scene);
  loaded_this_frame_ = true;
}

// Reserving may move a list's storage, so this runs at the end of the frame, outside every batch.
// Taking the larger of capacity and need means no list shrinks.
void Engine::make_room_for_play() {
  // What play adds to the lists (alerts, pop-ups, beeps and their hooks and routines) then fits
  // in what was reserved here.
  auto room = [](auto& list) { list.reserve(std::max(list.capacity(), 2 * list.size() + kListHeadroom)); };
  room(scene_roots_);
  room(pending_);
  room(activation_batch_);
  room(pending_destroy_);
  room(destroy_batch_);
  room(destroy_tops_);
  room(update_list_);
  room(fixed_list_);
  room(late_list_);
  room(routine_owners_);
  room(finished_while_running_);
  BlockPool::stock(kStockedBlocks);
}

void Engine::call(const CallBinding& b) {
  if (!b.operation) return;
  GameObject* target = b.target.get();
  if (!target || target->destroyed()) {
    // The button does nothing the player can see: say why, once.
    if (!b.reported_missing)
      log_.error("The target of the call " + b.operation->name + " has been destroyed; the call is skipped");
    b.reported_missing = true;
    return;
  }
  for (auto& c : target->components_) {
    const Component& comp = *c;
    // Compares the exact run-time type: a component of a class derived from the bound one does not
    // match. Only the first match is called.
    if (registry_.find(std::type_index(typeid(comp))) == b.type) {
      b.operation->call(*c, b.argument);
      return;
    }
  }
  log_.error("No " + (b.type ? b.type->name : std::string("component")) + " on " + target->name());
}

}  // namespace rc
