/*
 * Hands out table entries and takes them back through a free list, most recently freed first.
 */
#include "platform/engine/object_ref.hpp"

#include "platform/engine/game_object.hpp"

namespace rc {

ObjectTable::Id ObjectTable::add(GameObject& o) {
  if (free_ != kNone) {
    const std::uint32_t i = free_;
    Entry& e = entries_[i];
    free_ = e.next_free;
    e.object = &o;
    e.next_free = kNone;
    return {i, e.generation};
  }
  entries_.push_back({&o, 0, kNone});
  return {std::uint32_t(entries_.size() - 1), 0};
}

void ObjectTable::remove(Id id) noexcept {
  if (id.index >= entries_.size()) return;
  Entry& e = entries_[id.index];
  // A stale id, or one already removed, changes nothing, so an entry cannot join the free list
  // twice.
  if (e.generation != id.generation || !e.object) return;
  e.object = nullptr;
  ++e.generation;
  e.next_free = free_;
  free_ = id.index;
}

ObjectRef::ObjectRef(GameObject* o) noexcept {
  if (o) *this = o->ref();
}

}  // namespace rc
