#pragma once
// The component classes that content files may name, registered once in one explicit list.
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/component.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class ComponentRegistry {
 public:
  template <class T>
  void add(const std::string& name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    info->hooks = hooks_of<T>();
    info->make = [] { return std::make_unique<T>(); };
    Schema<T> schema(*info);
    T::describe(schema);
    by_type_[info->type] = info.get();
    by_name_[name] = std::move(info);
  }

  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index t) const;
  // The registered name of a class, or its compiler name for a class not in the list.
  const std::string& name_of(std::type_index t) const;
  const std::map<std::string, std::unique_ptr<TypeInfo>>& types() const { return by_name_; }

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>> by_name_;
  std::unordered_map<std::type_index, const TypeInfo*> by_type_;
  mutable std::unordered_map<std::type_index, std::string> unregistered_;
};

}  // namespace rc
