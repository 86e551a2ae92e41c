#pragma once
// Which colliders touch, step by step, and the calls that follow from the changes: the pairs
// found after a step are compared with the previous step's, and each begin or end becomes at
// most one call per (receiving object, other object). A body's colliders speak for the body's
// object too, so a body touching one object with two colliders gets one begin and, once both
// have let go, one end.
#include <cstdint>
#include <vector>

namespace rc {

class Collider;
class GameObject;

enum class ContactCall : std::uint8_t { ContactBegin, ContactEnd, TriggerEnter, TriggerExit };

struct ContactEvent {
  ContactCall call;
  GameObject* receiver;
  GameObject* other;  // the object that carries the other collider
};

class ContactTracker {
 public:
  ContactTracker();

  // During gathering: these two colliders touch (or overlap, when one is a trigger).
  void touch(Collider& a, Collider& b);
  // Ends gathering: compares with the previous step and fills events(), ends first, each group
  // in the colliders' creation order.
  void finish();
  const std::vector<ContactEvent>& events() const { return events_; }

  // The collider left the world: its pairs are forgotten without calls.
  void forget(const Collider& c);
  std::size_t touching_pairs() const { return previous_.size(); }

 private:
  struct Pair {
    Collider* a;  // the one that entered the world first
    Collider* b;
    bool trigger;
  };
  static bool less(const Pair& x, const Pair& y);
  static bool same(const Pair& x, const Pair& y);
  static bool relates(const Pair& p, const GameObject* receiver, const GameObject* other);
  static bool any_relates(const std::vector<Pair>& set, bool trigger, const GameObject* receiver,
                          const GameObject* other);
  void emit(const Pair& p, bool begin, const std::vector<Pair>& before);
  void emit_one(ContactCall call, GameObject* receiver, GameObject* other, bool trigger,
                const std::vector<Pair>& before);

  std::vector<Pair> previous_, current_, changed_;
  std::vector<ContactEvent> events_;
};

}  // namespace rc
