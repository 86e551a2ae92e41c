#pragma once
// The parsed, checked form of a content file: a scene (several roots) or an object template
// (one root). Instantiating it creates fresh objects; it is never changed afterwards.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/field_value.hpp"
#include "platform/engine/math.hpp"

namespace rc {

struct TypeInfo;

struct ComponentSpec {
  const TypeInfo* type = nullptr;
  // The fields the file sets, each once, in the file's order.
  std::vector<FieldValue> fields;
  // The value this component's file sets for a field, or null.
  const FieldValue* find(std::string_view field) const;
};

struct ObjectSpec {
  std::string name;
  std::string tag;
  bool active = true;
  bool is_static = false;  // the object and its subtree never move (GameObject::set_static)
  vec3 position{0.0f};
  vec3 euler{0.0f};
  vec3 scale{1.0f};
  std::vector<ComponentSpec> components;
  std::vector<ObjectSpec> children;
  // Set while loading: the object is a copy of this template, with the members given here
  // (bits of `given`) overriding it and its components and children appended.
  std::string template_path;
  enum Given : unsigned {
    GivenName = 1,
    GivenTag = 2,
    GivenActive = 4,
    GivenPosition = 8,
    GivenRotation = 16,
    GivenScale = 32,
    GivenStatic = 64
  };
  unsigned given = 0;
  // The root of a template copy: references made inside the copy name its own objects first.
  bool template_copy = false;
};

struct Prototype {
  std::string source;  // file the prototype came from, for messages
  std::string path;    // scene name or resource path
  std::vector<ObjectSpec> roots;
};

// Scenes by name and object templates by resource path.
class Resources {
 public:
  void add_scene(std::unique_ptr<Prototype> p);
  void add_template(std::unique_ptr<Prototype> p);
  const Prototype* scene(const std::string& name) const;
  // Null answers "no such resource".
  const Prototype* find(const std::string& path) const;
  const std::map<std::string, std::unique_ptr<Prototype>>& scenes() const { return scenes_; }
  const std::map<std::string, std::unique_ptr<Prototype>>& templates() const { return templates_; }

 private:
  std::map<std::string, std::unique_ptr<Prototype>> scenes_;
  std::map<std::string, std::unique_ptr<Prototype>> templates_;
};

}  // namespace rc
