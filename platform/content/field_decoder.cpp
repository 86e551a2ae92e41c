/*
 * Maps each field kind to one typed read of the JSON value, with call fields resolved through the
 * registry into a type, an operation and an argument. The reads check nothing themselves: a value
 * of the wrong shape must have been refused before it gets here. Only call arguments are tested
 * against their declared kind.
 */
#include "platform/content/field_decoder.hpp"

#include <nlohmann/json.hpp>

namespace rc {

namespace {

// An argument stays empty when the operation is null or takes none, when the key is absent, or
// when the JSON type does not fit.
CallArgument decode_argument(const OperationInfo* op, const nlohmann::json& call) {
  if (!op || !call.contains("argument")) return {};
  const nlohmann::json& a = call["argument"];
  switch (op->arg) {
    case ArgKind::Bool:
      if (a.is_boolean()) return a.get<bool>();
      break;
    case ArgKind::String:
      if (a.is_string()) return a.get<std::string>();
      break;
    case ArgKind::Int:
      // Fractions count as numbers too, so 2.7 for an Int argument is cut to 2.
      if (a.is_number()) return a.get<int>();
      break;
    case ArgKind::Float:
      if (a.is_number()) return a.get<float>();
      break;
    case ArgKind::None:
      break;
  }
  return {};
}

}  // namespace

FieldData decode_field(FieldKind kind, const nlohmann::json& v, const ComponentRegistry& registry) {
  switch (kind) {
    case FieldKind::Bool:
      return v.get<bool>();
    case FieldKind::Int:
      return v.get<int>();
    case FieldKind::Float:
      return v.get<float>();
    case FieldKind::String:
      return v.get<std::string>();
    case FieldKind::Vec2:
      return vec2(v[0].get<float>(), v[1].get<float>());
    case FieldKind::Vec3:
      return vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    case FieldKind::Vec4:
      return vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
    case FieldKind::Object:
      // Null becomes an empty path with the flag set, which keeps it distinct from a written
      // reference, even an empty one.
      return v.is_null() ? ObjectPath{{}, true} : ObjectPath{v["ref"].get<std::string>(), false};
    case FieldKind::Template:
      return TemplatePath{v["template"].get<std::string>()};
    case FieldKind::Call: {
      CallSpec call;
      call.target = v["target"].get<std::string>();
      call.type = registry.find(v["component"].get<std::string>());
      call.operation = call.type ? call.type->operation(v["operation"].get<std::string>()) : nullptr;
      call.argument = decode_argument(call.operation, v);
      return call;
    }
    case FieldKind::StringList:
      return v.get<std::vector<std::string>>();
    case FieldKind::FloatList:
      return v.get<std::vector<float>>();
  }
  return {};
}

}  // namespace rc
