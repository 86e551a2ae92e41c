// The engine's routines: starting and stopping them, and resuming those due each frame.
#include <algorithm>
#include <utility>

#include "platform/engine/engine.hpp"

namespace rc {

// The routine runs at once up to its first suspension, before this call returns; if unfinished it
// waits in the component's list for run_routines.
void Engine::start_routine(Component& c, Routine r) {
  if (!r.valid()) return;
  if (!c.enabled_) {
    log_.error("A routine cannot start on the inactive object " + c.object().name());
    return;
  }
  auto h = r.handle();
  h.promise().engine = this;
  c.routines_.push_back(std::move(r));
  // One entry per component, however many routines it has; a second would make run_routines go
  // through the same list twice in a pass.
  if (!c.in_routine_list_) {
    c.in_routine_list_ = true;
    routine_owners_.push_back(&c);
  }
  // A routine can start another while it runs, so the outer handle is put back afterwards for
  // stop_routines to recognise.
  const auto saved = running_routine_;
  running_routine_ = h;
  h.resume();
  running_routine_ = saved;
  if (h.promise().error) {
    log_.error("A routine of " + c.object().name() + " failed with an exception");
    h.promise().error = nullptr;
  }
  std::erase_if(finished_while_running_, [&](const Routine& z) { return z.handle() == h; });
  if (h.done()) std::erase_if(c.routines_, [&](const Routine& x) { return x.handle() == h; });
}

void Engine::stop_routines(Component& c) {
  for (auto& r : c.routines_) {
    // A routine that stops its own owner ends when it next suspends, never while it runs.
    if (r.handle() && r.handle() == running_routine_) finished_while_running_.push_back(std::move(r));
  }
  c.routines_.clear();
}

void Engine::run_routines() {
  // Owners appended by routines resumed below lie past this count and wait for the next call.
  const std::size_t owners = routine_owners_.size();
  for (std::size_t k = 0; k < owners; ++k) {
    Component* c = routine_owners_[k];
    if (!c) continue;
    // The size is read again on each turn because a resumed routine may start or stop routines of
    // this same component.
    for (std::size_t i = 0; i < c->routines_.size();) {
      auto h = c->routines_[i].handle();
      const WaitState& w = h.promise().wait;
      bool due = false;
      switch (w.kind) {
        case WaitKind::None:
          due = true;
          break;
        case WaitKind::Seconds:
          // The frame test holds back a wait stamped with the current frame even if its time is
          // already up.
          due = w.frame < frame_count_ && time_ + kTimeEpsilon >= w.wake_time;
          break;
        case WaitKind::NextFrame:
          due = w.frame < frame_count_;
          break;
        case WaitKind::Until:
          due = w.frame < frame_count_ && w.until && w.until();
          break;
      }
      if (!due) {
        ++i;
        continue;
      }
      // Cleared before the resume, not after, so a wait set during the run survives.
      h.promise().wait = WaitState{};
      running_routine_ = h;
      h.resume();
      running_routine_ = {};
      if (h.promise().error) {
        log_.error("A routine of " + c->object().name() + " failed with an exception");
        h.promise().error = nullptr;
      }
      finished_while_running_.clear();  // stopped while running: now suspended, safe to end
      // If the routine stopped its owner, slot i is gone or holds another routine; i then stays
      // put and the loop examines that slot afresh.
      if (i < c->routines_.size() && c->routines_[i].handle() == h) {
        if (h.done())
          c->routines_.erase(c->routines_.begin() + std::ptrdiff_t(i));
        else
          ++i;
      }
      if (batch_interrupted()) return;
    }
  }
}

}  // namespace rc
