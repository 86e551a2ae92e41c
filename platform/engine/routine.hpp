#pragma once
// Timed routines: C++20 coroutines owned by the component that starts them.
//
//   Routine FlyWithin(float tm) { co_await wait_seconds(tm); canFly = true; }
//   start_routine(FlyWithin(3));
//
// A routine runs synchronously up to its first co_await; the engine resumes it after the
// frame calls once its wait is over. Waits: wait_seconds (scaled game time, so time scale 0
// stops it), next_frame, and wait_until (a condition checked each frame; web requests use it).
// Awaiters are classes with constructors returned by factory functions (g++ 12 miscompiles
// temporary aggregate awaiters). Pass routine parameters by value.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

#include "platform/engine/block_pool.hpp"

namespace rc {

class Engine;

enum class WaitKind { None, Seconds, NextFrame, Until };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double wake_time = 0.0;       // scaled time at which a Seconds wait ends
  long long frame = 0;          // frame in which a NextFrame wait began
  std::function<bool()> until;  // condition of an Until wait
};

class Routine {
 public:
  struct promise_type {
    Engine* engine = nullptr;
    WaitState wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    // A routine that starts again every second (a countdown) reuses the frame of the one before.
    static void* operator new(std::size_t size) { return BlockPool::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::give(p, size); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return bool(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }

 private:
  Handle handle_;
};

// Suspends for `seconds` of scaled game time.
class WaitSeconds {
 public:
  explicit WaitSeconds(double seconds) : seconds_(seconds) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}

 private:
  double seconds_;
};

// Suspends until the next frame's routine pass.
class NextFrame {
 public:
  NextFrame() = default;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Suspends until the condition holds, checked once per frame (not at once).
class WaitUntil {
 public:
  explicit WaitUntil(std::function<bool()> cond) : cond_(std::move(cond)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}

 private:
  std::function<bool()> cond_;
};

inline WaitSeconds wait_seconds(double s) { return WaitSeconds(s); }
inline NextFrame next_frame() { return NextFrame(); }
inline WaitUntil wait_until(std::function<bool()> cond) { return WaitUntil(std::move(cond)); }

}  // namespace rc
