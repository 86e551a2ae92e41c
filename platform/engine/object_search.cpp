// Finding objects: by name, by tag, and in the order a scene's objects are walked.
#include <algorithm>

#include "platform/engine/engine.hpp"

namespace rc {

namespace {
// Depth-first, the object before its children; an inactive object hides its whole subtree, even
// children whose own flag is on.
GameObject* find_in(const GameObject& o, std::string_view name) {
  if (!o.active_self()) return nullptr;
  if (o.name() == name) return const_cast<GameObject*>(&o);
  for (const auto& c : o.children())
    if (GameObject* f = find_in(*c, name)) return f;
  return nullptr;
}
// Children are walked by iterator, so fn must not add or remove siblings of the object it receives
// or of those above it.
void visit_tag(const GameObject& o, std::string_view tag, const std::function<void(GameObject&)>& fn) {
  if (!o.active_self()) return;
  if (o.tag() == tag) fn(const_cast<GameObject&>(o));
  for (const auto& c : o.children()) visit_tag(*c, tag, fn);
}
GameObject* find_tag_in(const GameObject& o, std::string_view tag) {
  if (!o.active_self()) return nullptr;
  if (o.tag() == tag) return const_cast<GameObject*>(&o);
  for (const auto& c : o.children())
    if (GameObject* f = find_tag_in(*c, tag)) return f;
  return nullptr;
}
// Unlike the searches above, this visits inactive objects too. Indexing with a fresh size each
// turn lets fn append children during the walk, and those are visited as well.
void visit(GameObject& o, const std::function<void(GameObject&)>& fn) {
  fn(o);
  for (std::size_t i = 0; i < o.children().size(); ++i) visit(*o.children()[i], fn);
}
}  // namespace

// The index also holds objects a walk from the roots would not meet: inactive ones, and trees that
// instantiate has built but not yet listed as roots. Climbing the parents rules out both.
bool Engine::reached(const GameObject& o) {
  const GameObject* top = &o;
  for (const GameObject* p = &o; p; p = p->parent_) {
    if (!p->active_) return false;
    top = p;
  }
  return top->listed_root_;
}

// Tells which of two objects a depth-first walk meets first by comparing their ancestors, without
// walking the scene.
bool Engine::comes_first(const GameObject& a, const GameObject& b) const {
  auto depth = [](const GameObject* o) {
    int d = 0;
    for (; o->parent_; o = o->parent_) ++d;
    return d;
  };
  const GameObject* x = &a;
  const GameObject* y = &b;
  const int da = depth(x), db = depth(y);
  // The deeper object climbs to the other's level: with depths 3 and 1, x goes up two parents and
  // y stays. If they then coincide, one was above the other and the smaller original depth wins.
  for (int d = da; d > db; --d) x = x->parent_;
  for (int d = db; d > da; --d) y = y->parent_;
  // One above the other: the search meets the upper one first.
  if (x == y) return da < db;
  // Both climb in step until they are siblings; two roots share the null parent, so the loop ends
  // there at the latest.
  while (x->parent_ != y->parent_) {
    x = x->parent_;
    y = y->parent_;
  }
  // Gives 1 if x comes first in the list, 0 if y does, and -1 if neither is in it.
  auto earlier = [&](const auto& siblings) -> int {
    for (const auto& s : siblings) {
      if (s.get() == x) return 1;
      if (s.get() == y) return 0;
    }
    return -1;
  };
  if (x->parent_) return earlier(x->parent_->children_) == 1;
  // Scene roots are searched before kept ones.
  const int in_scene = earlier(scene_roots_);
  // Only -1 leads on to the kept roots; a 0 already means that y is a scene root and comes first.
  return in_scene >= 0 ? in_scene == 1 : earlier(kept_roots_) == 1;
}

// The object a depth-first search for the key would meet first, among the index's objects
// with that key: almost always the only one the search reaches.
template <auto Link, auto Key>
GameObject* Engine::first_reached(const ObjectIndex& index, std::string_view key) const {
  // Link and Key must be the members this index was built with, or the loop would follow another
  // index's chain.
  const std::size_t hash = ObjectIndex::hash_of(key);
  GameObject* best = nullptr;
  // Chain order says nothing about scene order, so the whole chain is read and the earliest match
  // kept. The stored hash is compared first to spare most string comparisons, but the key still
  // decides, as different keys can share a hash.
  for (GameObject* o = index.chain(hash); o; o = (o->*Link).next)
    if ((o->*Link).hash == hash && (o->*Key)() == key && reached(*o) && (!best || comes_first(*o, *best))) best = o;
  return best;
}

GameObject* Engine::find(std::string_view name) const {
  if (!name.empty()) return first_reached<&GameObject::name_link_, &GameObject::name>(names_, name);
  // This walk keeps the order comes_first gives the indexed search: scene roots, then kept ones.
  for (const auto& r : scene_roots_)
    if (GameObject* f = find_in(*r, name)) return f;
  for (const auto& r : kept_roots_)
    if (GameObject* f = find_in(*r, name)) return f;
  return nullptr;
}

GameObject* Engine::find_with_tag(std::string_view tag) const {
  if (!tag.empty()) return first_reached<&GameObject::tag_link_, &GameObject::tag>(tags_, tag);
  for (const auto& r : scene_roots_)
    if (GameObject* f = find_tag_in(*r, tag)) return f;
  for (const auto& r : kept_roots_)
    if (GameObject* f = find_tag_in(*r, tag)) return f;
  return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for_each_with_tag(tag, [&](GameObject& o) { out.push_back(&o); });
  return out;
}

// Walks the trees even for a tag the index holds, because callers get the objects in depth-first
// order.
void Engine::for_each_with_tag(std::string_view tag, const std::function<void(GameObject&)>& fn) const {
  for (const auto& r : scene_roots_) visit_tag(*r, tag, fn);
  for (const auto& r : kept_roots_) visit_tag(*r, tag, fn);
}

void Engine::for_each_object(const std::function<void(GameObject&)>& fn) const {
  for_each_root([&](GameObject& r) { visit(r, fn); });
}

// The list is a snapshot of plain pointers, inactive roots included; the engine still owns the
// objects.
std::vector<GameObject*> Engine::roots() const {
  std::vector<GameObject*> out;
  for (const auto& r : scene_roots_) out.push_back(r.get());
  for (const auto& r : kept_roots_) out.push_back(r.get());
  return out;
}

}  // namespace rc
