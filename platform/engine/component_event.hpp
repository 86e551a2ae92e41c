#pragma once
// A notification that components join and leave: each listener is one of its operations. The
// event keeps a weak reference to every listener's object, so a listener destroyed without
// leaving is skipped and dropped, never called. A listener may join or leave while the event is
// raised: one that joins is called from the next raise on, one that leaves is not called again.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/engine/component_ref.hpp"

namespace rc {

template <class... Args>
class ComponentEvent {
 public:
  ComponentEvent() = default;
  ComponentEvent(const ComponentEvent&) = delete;
  ComponentEvent& operator=(const ComponentEvent&) = delete;

  // Joining again replaces the earlier operation: a listener is called once a raise.
  template <class T>
  void join(T& listener, void (T::*fn)(Args...)) {
    leave(listener);
    listeners_.push_back(
        {ComponentRef<Component>(&listener), [fn](Component& c, Args... args) { (static_cast<T&>(c).*fn)(args...); }});
  }

  // Nothing when the listener never joined.
  void leave(const Component& listener) {
    for (Listener& l : listeners_)
      if (l.who.get() == &listener) l.who = {};
    sweep();
  }

  void raise(Args... args) {
    ++raising_;
    // By index, up to the listeners there were: a call may join others.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i)
      if (Component* c = listeners_[i].who.get()) listeners_[i].call(*c, args...);
    --raising_;
    sweep();
  }

  // The listeners still there.
  std::size_t size() const {
    std::size_t n = 0;
    for (const Listener& l : listeners_) n += bool(l.who);
    return n;
  }
  bool empty() const { return size() == 0; }

 private:
  struct Listener {
    ComponentRef<Component> who;
    std::function<void(Component&, Args...)> call;
  };
  // Gone and departed listeners leave the list only between raises, so a raise's walk holds.
  void sweep() {
    if (raising_ == 0) std::erase_if(listeners_, [](const Listener& l) { return !l.who; });
  }

  std::vector<Listener> listeners_;
  int raising_ = 0;
};

}  // namespace rc
