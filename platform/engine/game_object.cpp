/*
 * Computes world placement on demand by walking the parent chain, caching nothing, so a changed
 * ancestor shows at the next read. World setters convert through the parent and store local values
 * only. An object enters the engine's object table and name index on construction, joins the tag
 * index once it gets a tag, and leaves all three on destruction. Changes to activity, children or
 * components inside a static subtree are reported to the engine.
 */
#include "platform/engine/game_object.hpp"

#include "platform/engine/engine.hpp"

namespace rc {

vec3 Transform::position() const {
  const GameObject* p = owner_ ? owner_->parent() : nullptr;
  return p ? p->transform().point_to_world(local_position) : local_position;
}

quat Transform::rotation() const {
  const GameObject* p = owner_ ? owner_->parent() : nullptr;
  return p ? p->transform().rotation() * local_rotation : local_rotation;
}

vec3 Transform::lossy_scale() const {
  const GameObject* p = owner_ ? owner_->parent() : nullptr;
  return p ? p->transform().lossy_scale() * local_scale : local_scale;
}

void Transform::set_position(vec3 world) {
  const GameObject* p = owner_ ? owner_->parent() : nullptr;
  local_position = p ? p->transform().point_to_local(world) : world;
}

void Transform::set_rotation(quat world) {
  const GameObject* p = owner_ ? owner_->parent() : nullptr;
  // World rotation is parent times local, so local is the parent's inverse times world;
  // normalizing keeps the stored quaternion at unit length.
  local_rotation = p ? glm::normalize(glm::inverse(p->transform().rotation()) * world) : world;
}

void Transform::turn_about_own_up(float deg) {
  local_rotation = local_rotation * glm::angleAxis(glm::radians(deg), vec3(0, 1, 0));
}

void Transform::look_at(vec3 world_point, vec3 world_up) {
  set_rotation(look_rotation(world_point - position(), world_up));
}

namespace {
struct Placement {
  vec3 position;
  quat rotation;
  vec3 scale;
};
}  // namespace

vec3 Transform::point_to_world(vec3 local) const {
  // The chain's placement composed from the root down in one pass, with the operations of
  // position() + rotation() * (lossy_scale() * local) in the same order: asked one by one, each
  // of the three walked the chain again at every level above, so a deep object cost the square
  // of its depth.
  const auto placed = [](const auto& self, const Transform& t) -> Placement {
    const GameObject* p = t.owner_ ? t.owner_->parent() : nullptr;
    if (!p) return {t.local_position, t.local_rotation, t.local_scale};
    const Placement up = self(self, p->transform());
    // A parent at x 10 with scale 2 and no rotation puts a child at local x 1 at 10 + 2 * 1 = 12.
    return {up.position + up.rotation * (up.scale * t.local_position), up.rotation * t.local_rotation,
            up.scale * t.local_scale};
  };
  const Placement w = placed(placed, *this);
  return w.position + w.rotation * (w.scale * local);
}

vec3 Transform::point_to_local(vec3 world) const {
  const vec3 s = lossy_scale();
  const vec3 v = glm::inverse(rotation()) * (world - position());
  // An axis scaled to zero cannot be inverted, so it maps to 0 instead of dividing by zero.
  return vec3(s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0);
}

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), self_(&engine.objects_, engine.objects_.add(*this)) {
  transform_.owner_ = this;
  engine.names_.insert(*this);
}

// The body runs before the members are destroyed, so references to this object already read as
// missing while its components and then its children are freed.
GameObject::~GameObject() {
  engine_->names_.remove(*this);
  engine_->tags_.remove(*this);
  engine_->objects_.remove(self_.id_);
}

void GameObject::set_name(std::string n) {
  // insert ignores an object that is still linked, so skipping this would leave it in the old
  // name's chain.
  engine_->names_.remove(*this);
  name_ = std::move(n);
  engine_->names_.insert(*this);
}

void GameObject::set_tag(std::string_view t) {
  if (tag_ == t) return;
  engine_->tags_.remove(*this);
  tag_.assign(t);
  engine_->tags_.insert(*this);
}

bool GameObject::active_in_hierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::set_active(bool on) {
  if (on == active_) return;
  if (in_static_subtree()) engine_->note_static_change();
  const bool parent_active = !parent_ || parent_->active_in_hierarchy();
  active_ = on;
  // Under an inactive parent the effective state stays inactive either way, so only the flag is
  // kept.
  if (!parent_active) return;
  if (on)
    engine_->enable_subtree(*this);
  else
    engine_->disable_subtree(*this);
}

void GameObject::set_static(bool on) {
  if (on == static_) return;
  static_ = on;
  engine_->note_static_change();
}

bool GameObject::in_static_subtree() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o->static_) return true;
  return false;
}

// Each child's subtree is searched before the next sibling, so a deep match under the first child
// wins over a direct second child.
GameObject* GameObject::find_child(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (GameObject* f = c->find_child(name)) return f;
  }
  return nullptr;
}

GameObject& GameObject::add_child(std::string name) {
  auto child = std::make_unique<GameObject>(*engine_, std::move(name));
  child->parent_ = this;
  if (in_static_subtree()) engine_->note_static_change();
  children_.push_back(std::move(child));
  return *children_.back();
}

Component& GameObject::add_component(std::unique_ptr<Component> c, std::uint8_t hooks) {
  c->object_ = this;
  c->hooks_ = hooks;
  components_.push_back(std::move(c));
  Component& ref = *components_.back();
  if (in_static_subtree()) engine_->note_static_change();
  engine_->on_component_added(ref);
  return ref;
}

}  // namespace rc
