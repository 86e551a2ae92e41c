#pragma once
// A class-wide slot: a static reference of a component class to its registered instance.
// The latest registration takes the slot; when the registered component is destroyed the slot
// is cleared, so a read never finds a dangling instance.
namespace rc {

class Component;

class SlotBase {
 public:
  virtual void release(const Component* c) noexcept = 0;

 protected:
  ~SlotBase() = default;
};

template <class T>
class Slot final : public SlotBase {
 public:
  constexpr Slot() = default;
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  void set(T* c);  // defined in component.hpp
  T* get() const noexcept { return ptr_; }
  T* operator->() const noexcept { return ptr_; }
  T& operator*() const noexcept { return *ptr_; }
  explicit operator bool() const noexcept { return ptr_ != nullptr; }
  void release(const Component* c) noexcept override {
    if (static_cast<const Component*>(ptr_) == c) ptr_ = nullptr;
  }

 private:
  T* ptr_ = nullptr;
};

}  // namespace rc
