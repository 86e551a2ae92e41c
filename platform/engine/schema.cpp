/*
 * Turns JSON values from content files into component fields, and puts field kinds and ranges into
 * words. The setters that Schema builds pick a set_field_value overload by the field's C++ type:
 * plain values are converted directly, while references go through the RefResolver, which looks up
 * objects, prototypes and types by name. The overloads do not report a wrong shape themselves, so
 * the value has to be checked before they run.
 */
#include "platform/engine/schema.hpp"

#include <algorithm>
#include <sstream>

namespace rc {

const char* field_kind_name(FieldKind k) {
  switch (k) {
    case FieldKind::Bool:
      return "a boolean";
    case FieldKind::Int:
      return "an integer";
    case FieldKind::Float:
      return "a number";
    case FieldKind::String:
      return "a string";
    case FieldKind::Vec2:
      return "an array of 2 numbers";
    case FieldKind::Vec3:
      return "an array of 3 numbers";
    case FieldKind::Vec4:
      return "an array of 4 numbers";
    case FieldKind::Object:
      return "an object reference {\"ref\": name}";
    case FieldKind::Template:
      return "a template reference {\"template\": path}";
    case FieldKind::Call:
      return "a call {\"target\", \"component\", \"operation\"}";
    case FieldKind::StringList:
      return "an array of strings";
    case FieldKind::FloatList:
      return "an array of numbers";
  }
  return "?";
}

namespace {
// Stream formatting drops trailing zeros, so 1.0 reads "1" where std::to_string would give
// "1.000000"; it keeps six significant digits.
std::string number_text(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
}  // namespace

std::string ValueRange::describe() const {
  // With lo 0, lo_open set and hi 5 the text is "above 0 and at most 5"; with a closed lo of 0 and
  // no upper bound it is "at least 0".
  const bool has_lo = lo_open || lo > -std::numeric_limits<double>::infinity();
  const bool has_hi = hi < std::numeric_limits<double>::infinity();
  if (has_lo && has_hi)
    return (lo_open ? "above " + number_text(lo) + " and at most " : "from " + number_text(lo) + " to ") +
           number_text(hi);
  if (has_lo) return (lo_open ? "above " : "at least ") + number_text(lo);
  if (has_hi) return "at most " + number_text(hi);
  return "any number";
}

// A linear search in which the first match wins. The result points into the vector, so adding a
// field afterwards may leave it dangling.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == n; });
  return it == fields.end() ? nullptr : &*it;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
  auto it = std::find_if(operations.begin(), operations.end(), [&](const OperationInfo& o) { return o.name == n; });
  return it == operations.end() ? nullptr : &*it;
}

void set_field_value(bool& f, const nlohmann::json& v, const RefResolver&) { f = v.get<bool>(); }
void set_field_value(int& f, const nlohmann::json& v, const RefResolver&) { f = v.get<int>(); }
void set_field_value(float& f, const nlohmann::json& v, const RefResolver&) { f = v.get<float>(); }
// Copied into the field's own storage, which a recycled component may already have.
void set_field_value(std::string& f, const nlohmann::json& v, const RefResolver&) {
  f = v.get_ref<const std::string&>();
}
// Indexing a const JSON array is not bounds-checked, so the array must already hold as many
// numbers as the vector; extra ones are ignored.
void set_field_value(vec2& f, const nlohmann::json& v, const RefResolver&) {
  f = vec2(v[0].get<float>(), v[1].get<float>());
}
void set_field_value(vec3& f, const nlohmann::json& v, const RefResolver&) {
  f = vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}
void set_field_value(vec4& f, const nlohmann::json& v, const RefResolver&) {
  f = vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>());
}
void set_field_value(ObjectRef& f, const nlohmann::json& v, const RefResolver& r) {
  // JSON null clears the reference; any other value must be an object with "ref", because at()
  // throws when the key is missing.
  f = v.is_null() ? ObjectRef() : ObjectRef(r.object(v.at("ref").get<std::string>()));
}
void set_field_value(TemplateRef& f, const nlohmann::json& v, const RefResolver& r) {
  f.path = v.at("template").get<std::string>();
  f.prototype = r.prototype(f.path);
}
void set_field_value(CallBinding& f, const nlohmann::json& v, const RefResolver& r) {
  // Starting from a fresh binding also resets reported_missing, so a new target that goes missing
  // can be reported again.
  f = CallBinding{};
  f.target = r.object(v.at("target").get<std::string>());
  f.type = r.type(v.at("component").get<std::string>());
  // An unknown type or operation leaves this null, and the binding then tests false.
  f.operation = f.type ? f.type->operation(v.at("operation").get<std::string>()) : nullptr;
  f.argument = v.contains("argument") ? v["argument"] : nlohmann::json();
}
void set_field_value(std::vector<std::string>& f, const nlohmann::json& v, const RefResolver&) {
  f = v.get<std::vector<std::string>>();
}
void set_field_value(std::vector<float>& f, const nlohmann::json& v, const RefResolver&) {
  f = v.get<std::vector<float>>();
}

}  // namespace rc
