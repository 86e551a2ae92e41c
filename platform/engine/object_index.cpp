/*
 * Keeps a hash table whose chains run through links stored in the objects themselves, doubling the
 * bucket array when the count reaches its size.
 */
#include "platform/engine/object_index.hpp"

#include "platform/engine/game_object.hpp"

namespace rc {

void ObjectIndex::insert(GameObject& o) {
  IndexLink& l = o.*link_;
  if (l.linked || (o.*key_)().empty()) return;
  if (count_ >= buckets_.size()) grow();
  l.hash = hash_of((o.*key_)());
  link_into(o, buckets_);
  ++count_;
}

void ObjectIndex::link_into(GameObject& o, std::vector<GameObject*>& buckets) {
  IndexLink& l = o.*link_;
  // The size is a power of two, so the mask picks the bucket: hash 300 lands in 44 of 256, and in
  // 300 of 512.
  GameObject*& head = buckets[l.hash & (buckets.size() - 1)];
  l.prev = nullptr;
  l.next = head;
  if (head) (head->*link_).prev = &o;
  head = &o;
  l.linked = true;
}

void ObjectIndex::remove(GameObject& o) noexcept {
  IndexLink& l = o.*link_;
  if (!l.linked) return;
  if (l.prev)
    (l.prev->*link_).next = l.next;
  else
    buckets_[l.hash & (buckets_.size() - 1)] = l.next;
  if (l.next) (l.next->*link_).prev = l.prev;
  l = IndexLink{};
  --count_;
}

void ObjectIndex::grow() {
  std::vector<GameObject*> bigger(buckets_.empty() ? 256 : buckets_.size() * 2, nullptr);
  for (GameObject* head : buckets_) {
    for (GameObject* o = head; o;) {
      // link_into overwrites next, so it is read first.
      GameObject* next = (o->*link_).next;
      link_into(*o, bigger);
      o = next;
    }
  }
  buckets_.swap(bigger);
}

}  // namespace rc
