#pragma once
// One pending event of a simulated ad network: a callable kept in storage of its own, so posting
// an event during play (a load finishing, a show starting) allocates nothing. The captures must
// fit kCapacity bytes, which the compiler checks. AdCall is the same for a call with arguments
// (an overlay's report that it closed).
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace rc {

template <class Signature>
class AdCall;

template <class... Args>
class AdCall<void(Args...)> {
 public:
  static constexpr std::size_t kCapacity = 128;

  AdCall() = default;
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, AdCall>>>
  AdCall(F&& f) {  // NOLINT: made from a lambda like a std::function
    using T = std::decay_t<F>;
    static_assert(sizeof(T) <= kCapacity, "the event's captures do not fit its storage");
    static_assert(alignof(T) <= alignof(std::max_align_t));
    ::new (static_cast<void*>(storage_)) T(std::forward<F>(f));
    ops_ = &kOps<T>;
  }
  AdCall(AdCall&& o) noexcept { take(o); }
  AdCall& operator=(AdCall&& o) noexcept {
    if (this != &o) {
      reset();
      take(o);
    }
    return *this;
  }
  AdCall(const AdCall&) = delete;
  AdCall& operator=(const AdCall&) = delete;
  ~AdCall() { reset(); }

  void operator()(Args... args) { ops_->call(storage_, std::forward<Args>(args)...); }
  explicit operator bool() const { return ops_ != nullptr; }

 private:
  struct Ops {
    void (*call)(void*, Args...);
    void (*move)(void* to, void* from);
    void (*destroy)(void*);
  };
  template <class T>
  static constexpr Ops kOps{[](void* p, Args... args) { (*static_cast<T*>(p))(std::forward<Args>(args)...); },
                            [](void* to, void* from) {
                              ::new (to) T(std::move(*static_cast<T*>(from)));
                              static_cast<T*>(from)->~T();
                            },
                            [](void* p) { static_cast<T*>(p)->~T(); }};

  void take(AdCall& o) {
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

using AdEvent = AdCall<void()>;

}  // namespace rc
