#pragma once
// A reference to a component of another object, which reads as missing once that object is
// freed (components live as long as their object).
#include "platform/engine/component.hpp"
#include "platform/engine/game_object.hpp"

namespace rc {

template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* c) noexcept  // NOLINT: set from components found at run time
      : object_(c ? &static_cast<const Component*>(c)->object() : nullptr), component_(c) {}

  T* get() const noexcept { return object_ ? component_ : nullptr; }
  T* operator->() const noexcept { return get(); }
  explicit operator bool() const noexcept { return bool(object_); }
  // Whether it was set to a component at all (even one whose object is gone since).
  bool was_set() const noexcept { return object_.was_set(); }

 private:
  ObjectRef object_;
  T* component_ = nullptr;
};

}  // namespace rc
