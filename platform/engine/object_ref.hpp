#pragma once
// Weak references to scene objects. Every object has a numbered entry in its engine's object
// table; a reference keeps the entry's number and the generation it had when the reference was
// made. Freeing the object bumps the generation, so a reference to it reads as missing instead
// of reaching freed memory, even after the entry is reused. Reading a reference is two loads and
// a comparison, and allocates nothing.
#include <cstdint>
#include <vector>

namespace rc {

class GameObject;

// The engine's table of live objects. Entries freed by destroyed objects are reused.
class ObjectTable {
 public:
  struct Id {
    std::uint32_t index = kNone;
    std::uint32_t generation = 0;
  };
  static constexpr std::uint32_t kNone = 0xffffffffu;

  ObjectTable() = default;
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  Id add(GameObject& o);
  void remove(Id id) noexcept;
  GameObject* find(Id id) const noexcept {
    if (id.index >= entries_.size()) return nullptr;
    const Entry& e = entries_[id.index];
    return e.generation == id.generation ? e.object : nullptr;
  }

 private:
  struct Entry {
    GameObject* object = nullptr;
    std::uint32_t generation = 0;
    std::uint32_t next_free = kNone;
  };
  std::vector<Entry> entries_;
  std::uint32_t free_ = kNone;  // the first free entry; the others chain through next_free
};

// A reference to an object that reads as missing (null) once the object is destroyed. Component
// fields that name another object ({"ref": …}) and button call targets are of this type.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(GameObject* o) noexcept;  // NOLINT: refs are set from objects found at run time
  ObjectRef(GameObject& o) noexcept : ObjectRef(&o) {}

  // The object, or null when there is none or it has been destroyed.
  GameObject* get() const noexcept { return table_ ? table_->find(id_) : nullptr; }
  GameObject* operator->() const noexcept { return get(); }
  explicit operator bool() const noexcept { return get() != nullptr; }
  // Whether the reference was set to an object at all (even one since destroyed).
  bool was_set() const noexcept { return table_ != nullptr; }
  void reset() noexcept { *this = ObjectRef(); }

 private:
  friend class GameObject;
  ObjectRef(const ObjectTable* table, ObjectTable::Id id) noexcept : table_(table), id_(id) {}

  const ObjectTable* table_ = nullptr;
  ObjectTable::Id id_;
};

}  // namespace rc
