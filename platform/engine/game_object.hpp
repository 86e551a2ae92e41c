#pragma once
// A scene object: name, tag, active flag, ordered children, transform and components.
// Objects are owned by their parent (or by the engine, for roots) and never copied; templates
// are instantiated through the content loader.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/math.hpp"
#include "platform/engine/object_index.hpp"
#include "platform/engine/object_ref.hpp"
#include "platform/engine/pool_allocator.hpp"

namespace rc {

class Component;
class Engine;
class GameObject;

struct Transform {
  vec3 local_position{0.0f};
  quat local_rotation = quat_identity();
  vec3 local_scale{1.0f};

  vec3 position() const;  // world
  quat rotation() const;  // world
  vec3 lossy_scale() const;
  void set_position(vec3 world);
  void set_rotation(quat world);
  vec3 forward() const { return forward_of(rotation()); }
  vec3 up() const { return up_of(rotation()); }
  vec3 right() const { return right_of(rotation()); }
  vec3 local_euler() const { return quat_to_euler(local_rotation); }
  void set_local_euler(vec3 deg) { local_rotation = euler_to_quat(deg); }
  // Turns by Euler angles about the object's own axes.
  void rotate_self(vec3 deg) { local_rotation = local_rotation * euler_to_quat(deg); }
  // Turns by an angle about the object's own up axis.
  void turn_about_own_up(float deg);
  void look_at(vec3 world_point, vec3 world_up = vec3(0, 1, 0));
  // Maps a point from this object's space to the world and back.
  vec3 point_to_world(vec3 local) const;
  vec3 point_to_local(vec3 world) const;

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

class GameObject {
 public:
  GameObject(Engine& engine, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();
  // Objects made during play reuse the memory of those gone before.
  static void* operator new(std::size_t size) { return BlockPool::take(size); }
  static void operator delete(void* p, std::size_t size) noexcept { BlockPool::give(p, size); }

  Engine& engine() const { return *engine_; }
  const std::string& name() const { return name_; }
  void set_name(std::string n);
  const std::string& tag() const { return tag_; }
  // Assigns in place, so setting the tag it has, or one as long, allocates nothing.
  void set_tag(std::string_view t);
  bool compare_tag(std::string_view t) const { return tag_ == t; }

  // The object's own flag, and whether it and all its parents are active.
  bool active_self() const { return active_; }
  bool active_in_hierarchy() const;
  // Activating an object activates the components of its subtree that are now active in
  // the hierarchy (their first activation included); deactivating ends their routines.
  void set_active(bool on);

  // Says that this object and its subtree stay where and as they are, so the renderer may draw
  // them from buffers built once. One moved or changed anyway is still drawn where it is, at the
  // cost of a rebuild.
  bool is_static() const { return static_; }
  void set_static(bool on);
  // This object or one above it is static.
  bool in_static_subtree() const;

  bool destroyed() const { return destroyed_; }
  // A weak reference to this object: it reads as missing once the object is freed.
  ObjectRef ref() const { return self_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  GameObject* parent() const { return parent_; }
  const PooledVector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Depth-first search of the subtree below this object (not this object) by name.
  GameObject* find_child(std::string_view name) const;

  // Creates a child; its components are activated at the engine's next safe point.
  GameObject& add_child(std::string name);

  template <class T>
  T& add_component();
  Component& add_component(std::unique_ptr<Component> c, std::uint8_t hooks);
  template <class T>
  T* get_component() const;
  template <class T>
  T* get_component_in_children() const;
  const PooledVector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend struct Transform;

  Engine* engine_;
  std::string name_;
  std::string tag_;
  bool active_ = true;
  bool static_ = false;
  bool destroyed_ = false;
  bool kept_alive_ = false;
  bool listed_root_ = false;  // one of the engine's roots, so searches reach it and its subtree
  GameObject* parent_ = nullptr;
  IndexLink name_link_, tag_link_;
  ObjectRef self_;
  Transform transform_;
  PooledVector<std::unique_ptr<GameObject>> children_;
  PooledVector<std::unique_ptr<Component>> components_;
};

}  // namespace rc

#include "platform/engine/component.hpp"

namespace rc {

template <class T>
T& GameObject::add_component() {
  auto c = std::make_unique<T>();
  T& ref = *c;
  add_component(std::move(c), hooks_of<T>());
  return ref;
}

template <class T>
T* GameObject::get_component() const {
  if constexpr (std::is_final_v<T>) {
    // Nothing derives from a final class: comparing the exact type is much cheaper than a cast
    // that fails (the UI asks for its canvas and rectangles up the tree many times a frame).
    for (const auto& c : components_) {
      const Component& component = *c;
      if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
    }
  } else {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::get_component_in_children() const {
  if (auto* t = get_component<T>()) return t;
  for (const auto& ch : children_)
    if (auto* t = ch->get_component_in_children<T>()) return t;
  return nullptr;
}

}  // namespace rc
