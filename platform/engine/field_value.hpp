#pragma once
// Content values as the loader decodes them, once per file: making objects copies these into
// the components' fields and a pressed button hands its argument on, with no text to read again.
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/math.hpp"

namespace rc {

struct FieldInfo;
struct OperationInfo;
struct TypeInfo;

// {"ref": path} names an object of the same file; null names none.
struct ObjectPath {
  std::string path;
  bool null = false;
};

// {"template": path} names an object template.
struct TemplatePath {
  std::string path;
};

// The argument a call hands its operation: none, a text, a whole number, a number or a boolean,
// as the operation takes it.
using CallArgument = std::variant<std::monostate, std::string, int, float, bool>;

// {"target": path, "component": name, "operation": name, "argument": value}, its component
// class and operation found at load.
struct CallSpec {
  std::string target;
  const TypeInfo* type = nullptr;
  const OperationInfo* operation = nullptr;
  CallArgument argument;
};

// One value of each field kind, in the order of FieldKind.
using FieldData = std::variant<bool, int, float, std::string, vec2, vec3, vec4, ObjectPath, TemplatePath, CallSpec,
                               std::vector<std::string>, std::vector<float>>;

// A field a content file sets, and the value it sets.
struct FieldValue {
  const FieldInfo* field = nullptr;
  FieldData value;
};

}  // namespace rc
