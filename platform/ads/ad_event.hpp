#pragma once
// One pending event of a simulated ad network: a callable kept in storage of its own, so posting
// an event during play (a load finishing, a show starting) allocates nothing. The captures must
// fit kCapacity bytes, which the compiler checks.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace rc {

class AdEvent {
 public:
  static constexpr std::size_t kCapacity = 128;

  AdEvent() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, AdEvent>>>
  AdEvent(F&& f) {  // NOLINT: made from a lambda like a std::function
    using T = std::decay_t<F>;
    static_assert(sizeof(T) <= kCapacity, "the event's captures do not fit its storage");
    static_assert(alignof(T) <= alignof(std::max_align_t));
    ::new (static_cast<void*>(storage_)) T(std::forward<F>(f));
    ops_ = &kOps<T>;
  }
  AdEvent(AdEvent&& o) noexcept { take(o); }
  AdEvent& operator=(AdEvent&& o) noexcept {
    if (this != &o) {
      reset();
      take(o);
    }
    return *this;
  }
  AdEvent(const AdEvent&) = delete;
  AdEvent& operator=(const AdEvent&) = delete;
  ~AdEvent() { reset(); }

  void operator()() { ops_->call(storage_); }

 private:
  struct Ops {
    void (*call)(void*);
    void (*move)(void* to, void* from);
    void (*destroy)(void*);
  };
  template <class T>
  static constexpr Ops kOps{[](void* p) { (*static_cast<T*>(p))(); },
                            [](void* to, void* from) {
                              ::new (to) T(std::move(*static_cast<T*>(from)));
                              static_cast<T*>(from)->~T();
                            },
                            [](void* p) { static_cast<T*>(p)->~T(); }};

  void take(AdEvent& o) {
    if (!o.ops_) return;
    o.ops_->move(storage_, o.storage_);
    ops_ = std::exchange(o.ops_, nullptr);
  }
  void reset() {
    if (ops_) std::exchange(ops_, nullptr)->destroy(storage_);
  }

  alignas(std::max_align_t) unsigned char storage_[kCapacity];
  const Ops* ops_ = nullptr;
};

}  // namespace rc
