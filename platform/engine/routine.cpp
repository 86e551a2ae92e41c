/*
 * Each awaiter records its kind of wait and the current frame in the coroutine's promise for
 * whoever resumes it; nothing here resumes a routine.
 */
#include "platform/engine/routine.hpp"

#include "platform/engine/engine.hpp"

namespace rc {

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait.kind = WaitKind::Seconds;
  // At time 10 a wait of 3 ends at 13; without an engine the clock counts as 0.
  p.wait.wake_time = (p.engine ? p.engine->time() : 0.0) + seconds_;
  p.wait.frame = p.engine ? p.engine->frame_count() : 0;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait.kind = WaitKind::NextFrame;
  p.wait.frame = p.engine ? p.engine->frame_count() : 0;
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  auto& p = h.promise();
  p.wait.kind = WaitKind::Until;
  p.wait.frame = p.engine ? p.engine->frame_count() : 0;
  p.wait.until = std::move(cond_);
}

}  // namespace rc
