#pragma once
// The engine's objects by name and by tag, so a search by name costs the few objects of that
// name instead of a walk over the scene. Each object is threaded onto one chain per index
// through links it carries itself: adding, renaming and freeing an object ask nothing of the
// heap (only growing the table does, when the engine holds more objects than ever before).
// Objects with an empty key are left out: the searches for an empty name or tag walk instead.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

class GameObject;

// An object's place on one chain of an index.
struct IndexLink {
  GameObject* prev = nullptr;
  GameObject* next = nullptr;
  std::size_t hash = 0;
  bool linked = false;
};

class ObjectIndex {
 public:
  // Which of an object's strings the index keys on, and which of its links it threads.
  using Key = const std::string& (GameObject::*)() const;
  ObjectIndex(Key key, IndexLink GameObject::*link) : key_(key), link_(link) {}
  ObjectIndex(const ObjectIndex&) = delete;
  ObjectIndex& operator=(const ObjectIndex&) = delete;

  void insert(GameObject& o);
  void remove(GameObject& o) noexcept;
  static std::size_t hash_of(std::string_view key) { return std::hash<std::string_view>{}(key); }
  // The first object of the chain where objects with this hash sit (others share it too:
  // compare the hash and the key while following IndexLink::next).
  GameObject* chain(std::size_t hash) const {
    return buckets_.empty() ? nullptr : buckets_[hash & (buckets_.size() - 1)];
  }

 private:
  void grow();
  void link_into(GameObject& o, std::vector<GameObject*>& buckets);

  Key key_;
  IndexLink GameObject::*link_;
  std::vector<GameObject*> buckets_;  // a power of two of chain heads
  std::size_t count_ = 0;
};

}  // namespace rc
