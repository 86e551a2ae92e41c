/*
 * Turns the collider pairs reported during a step into begin and end events by comparing them with
 * the step before. Callers report pairs through touch(), then call finish() once, which sorts and
 * dedupes them, takes the set difference in both directions and passes each changed pair to
 * emit(). That tries both sides as receiver, and emit_one() drops repeats and changes hidden by
 * another pair. The result stays in events_ until the next finish().
 */
#include "platform/physics/contact_tracker.hpp"

#include <algorithm>

#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"

namespace rc {

namespace {
// Buffers sized for a busy scene, so steady stepping never allocates.
constexpr std::size_t kReservedPairs = 256;

GameObject* body_object(const Collider& c) {
  Rigidbody* b = c.attached_body();
  return b ? &b->object() : nullptr;
}
}  // namespace

ContactTracker::ContactTracker() {
  previous_.reserve(kReservedPairs);
  current_.reserve(kReservedPairs);
  changed_.reserve(kReservedPairs);
  events_.reserve(kReservedPairs);
}

void ContactTracker::touch(Collider& a, Collider& b) {
  if (&a == &b) return;
  const bool trigger = a.trigger() || b.trigger();
  // The lower serial goes first, so serials 7 and 3 are stored as (3, 7) whichever way round they
  // were reported, and repeats become neighbours after the sort in finish().
  if (a.serial() < b.serial())
    current_.push_back({&a, &b, trigger});
  else
    current_.push_back({&b, &a, trigger});
}

bool ContactTracker::less(const Pair& x, const Pair& y) {
  if (x.a->serial() != y.a->serial()) return x.a->serial() < y.a->serial();
  return x.b->serial() < y.b->serial();
}

bool ContactTracker::same(const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }

bool ContactTracker::relates(const Pair& p, const GameObject* receiver, const GameObject* other) {
  auto side = [&](const Collider& mine, const Collider& theirs) {
    if (&theirs.object() != other) return false;
    return &mine.object() == receiver || body_object(mine) == receiver;
  };
  return side(*p.a, *p.b) || side(*p.b, *p.a);
}

bool ContactTracker::any_relates(const std::vector<Pair>& set, bool trigger, const GameObject* receiver,
                                 const GameObject* other) {
  return std::any_of(set.begin(), set.end(),
                     [&](const Pair& p) { return p.trigger == trigger && relates(p, receiver, other); });
}

void ContactTracker::emit_one(ContactCall call, GameObject* receiver, GameObject* other, bool trigger,
                              const std::vector<Pair>& before) {
  if (!receiver || receiver == other) return;
  for (const ContactEvent& e : events_)
    if (e.call == call && e.receiver == receiver && e.other == other) return;
  // For an end, `before` is the new step's set; for a begin, the old one. If a body's wheels A and
  // B stand on runway R and A lifts, (B, R) still relates the body to R, so the body gets no end
  // until B lifts too.
  if (any_relates(before, trigger, receiver, other)) return;
  events_.push_back({call, receiver, other});
}

void ContactTracker::emit(const Pair& p, bool begin, const std::vector<Pair>& before) {
  const ContactCall call = p.trigger ? (begin ? ContactCall::TriggerEnter : ContactCall::TriggerExit)
                                     : (begin ? ContactCall::ContactBegin : ContactCall::ContactEnd);
  for (int s = 0; s < 2; ++s) {
    Collider& mine = s == 0 ? *p.a : *p.b;
    Collider& theirs = s == 0 ? *p.b : *p.a;
    emit_one(call, &mine.object(), &theirs.object(), p.trigger, before);
    emit_one(call, body_object(mine), &theirs.object(), p.trigger, before);
  }
}

void ContactTracker::finish() {
  std::sort(current_.begin(), current_.end(), less);
  current_.erase(std::unique(current_.begin(), current_.end(), same), current_.end());
  events_.clear();

  // Ends first: a body that leaves one runway box and lands on the next in the same step ends
  // the step touching.
  changed_.clear();
  // Both inputs must be sorted by less(): previous_ was sorted as current_ in the last finish(),
  // and erasing in forget() keeps that order.
  std::set_difference(previous_.begin(), previous_.end(), current_.begin(), current_.end(),
                      std::back_inserter(changed_), less);
  for (const Pair& p : changed_) emit(p, false, current_);

  changed_.clear();
  std::set_difference(current_.begin(), current_.end(), previous_.begin(), previous_.end(),
                      std::back_inserter(changed_), less);
  for (const Pair& p : changed_) emit(p, true, previous_);

  previous_.swap(current_);
  current_.clear();
}

// Must run while the collider still exists, since the next finish() reads serials through the
// stored pointers. Events already made stay.
void ContactTracker::forget(const Collider& c) {
  auto involves = [&](const Pair& p) { return p.a == &c || p.b == &c; };
  std::erase_if(previous_, involves);
  std::erase_if(current_, involves);
}

}  // namespace rc
