// Creating objects from prototypes: a deep copy of the description tree, then the component fields
// from the values decoded at load, with references resolved against the objects just made.
#include <span>
#include <unordered_set>

#include "platform/engine/engine.hpp"

namespace rc {

namespace {

struct Made {
  const ObjectSpec* desc;
  GameObject* object;
};

GameObject& build(Engine& engine, const ObjectSpec& desc, GameObject* parent,
                  PooledVector<std::unique_ptr<GameObject>>* roots_out, PooledVector<Made>& made) {
  GameObject* o = nullptr;
  if (parent) {
    o = &parent->add_child(desc.name);
  } else {
    roots_out->push_back(std::make_unique<GameObject>(engine, desc.name));
    o = roots_out->back().get();
  }
  o->set_tag(desc.tag);
  o->set_static(desc.is_static);
  o->transform().local_position = desc.position;
  o->transform().local_rotation = euler_to_quat(desc.euler);
  o->transform().local_scale = desc.scale;
  made.push_back({&desc, o});
  for (const auto& ch : desc.children) build(engine, ch, o, roots_out, made);
  return *o;
}

// Finds "Name" (the first object of that name, depth-first) or "A/B/C" below some roots.
GameObject* find_path(std::span<GameObject* const> roots, const std::string& path) {
  if (path.find('/') == std::string::npos) {
    for (GameObject* r : roots) {
      if (r->name() == path) return r;
      if (GameObject* f = r->find_child(path)) return f;
    }
    return nullptr;
  }
  GameObject* cur = nullptr;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    GameObject* next = nullptr;
    if (!cur) {
      for (GameObject* r : roots)
        if (!next && r->name() == part) next = r;
    } else {
      for (const auto& c : cur->children())
        if (!next && c->name() == part) next = c.get();
    }
    if (!next) return nullptr;
    cur = next;
    start = end + 1;
  }
  return cur;
}

// Resolves references for the component being set up: inside a template copy, the copy's own
// objects first, then those of each enclosing copy (so every copy of a template points into
// itself), then the whole file.
class MadeResolver final : public RefResolver {
 public:
  MadeResolver(std::span<GameObject* const> roots, const std::unordered_set<const GameObject*>& copy_roots,
               const Resources& res)
      : roots_(roots), copy_roots_(copy_roots), res_(res) {}

  void set_context(GameObject* o) { context_ = o; }

  GameObject* object(const std::string& path) const override {
    for (GameObject* o = context_; o; o = o->parent()) {
      if (!copy_roots_.count(o)) continue;
      GameObject* const copy[] = {o};
      if (GameObject* f = find_path(copy, path)) return f;
    }
    return find_path(roots_, path);
  }

  const Prototype* prototype(const std::string& path) const override { return res_.find(path); }

 private:
  std::span<GameObject* const> roots_;
  const std::unordered_set<const GameObject*>& copy_roots_;
  const Resources& res_;
  GameObject* context_ = nullptr;
};

}  // namespace

GameObject* Engine::instantiate(const Prototype& p, GameObject* parent) {
  // Pooled: a template made during play (an alert, a beep) asks nothing of the heap here.
  PooledVector<Made> made;
  PooledVector<GameObject*> roots;
  PooledVector<std::unique_ptr<GameObject>> new_roots;
  for (const auto& desc : p.roots) roots.push_back(&build(*this, desc, parent, &new_roots, made));

  // Components are created only once every object of the file exists, so references between
  // them resolve; activation order is still creation order, depth-first in content order.
  std::unordered_set<const GameObject*> copy_roots;
  for (const Made& m : made)
    if (m.desc->template_copy) copy_roots.insert(m.object);
  MadeResolver resolver(roots, copy_roots, resources_);
  for (const Made& m : made) {
    resolver.set_context(m.object);
    for (const ComponentSpec& cs : m.desc->components) {
      auto comp = cs.type->make();
      Component& c = *comp;
      m.object->add_component(std::move(comp), cs.type->hooks);
      for (const FieldValue& f : cs.fields) f.field->set(c, f.value, resolver);
    }
  }
  // Active flags last, so a subtree that starts inactive is built whole first.
  for (const Made& m : made) m.object->active_ = m.desc->active;

  GameObject* first = roots.empty() ? nullptr : roots.front();
  for (auto& r : new_roots) {
    r->listed_root_ = true;
    scene_roots_.push_back(std::move(r));
  }
  return first;
}

}  // namespace rc
