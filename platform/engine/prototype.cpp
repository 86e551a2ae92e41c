/*
 * Looks up parsed content by name: a component's field values by linear search, scenes and
 * templates in two separate maps keyed by path, so a scene and a template may share one.
 */
#include "platform/engine/prototype.hpp"

#include "platform/engine/schema.hpp"

namespace rc {

const FieldValue* ComponentSpec::find(std::string_view field) const {
  for (const FieldValue& f : fields)
    if (f.field->name == field) return &f;
  return nullptr;
}

void Resources::add_scene(std::unique_ptr<Prototype> p) {
  const std::string key = p->path;
  // A second scene with the same path replaces and frees the first.
  scenes_[key] = std::move(p);
}

void Resources::add_template(std::unique_ptr<Prototype> p) {
  const std::string key = p->path;
  templates_[key] = std::move(p);
}

const Prototype* Resources::scene(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

const Prototype* Resources::find(const std::string& path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : it->second.get();
}

}  // namespace rc
