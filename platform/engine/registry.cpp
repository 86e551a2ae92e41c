/*
 * Looks up component type information by name or C++ type, answering null when none is registered.
 */
#include "platform/engine/registry.hpp"

namespace rc {

const TypeInfo* ComponentRegistry::find(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeInfo* ComponentRegistry::find(std::type_index t) const {
  auto it = by_type_.find(t);
  return it == by_type_.end() ? nullptr : it->second;
}

const std::string& ComponentRegistry::name_of(std::type_index t) const {
  if (const TypeInfo* info = find(t)) return info->name;
  auto it = unregistered_.find(t);
  // The name is stored because a reference to a temporary string would dangle after the return.
  if (it == unregistered_.end()) it = unregistered_.emplace(t, t.name()).first;
  return it->second;
}

}  // namespace rc
