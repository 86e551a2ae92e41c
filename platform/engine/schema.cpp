/*
 * Supplies the runtime half of a component's schema: finding a field or operation by name, wording
 * kinds and ranges for messages, and storing decoded values. The lambda made by Schema::field
 * calls set_field_value, whose overload follows from the member's C++ type, the same type that
 * chose its FieldKind. The lambdas made by Schema::operation read their argument through the
 * argument_ functions. Setters for references also go through the RefResolver, while plain values
 * ignore it.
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
// Default stream formatting drops trailing zeros and keeps six significant digits, so 0.5 reads
// "0.5" and 1234567 reads "1.23457e+06".
std::string number_text(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
}  // namespace

std::string ValueRange::describe() const {
  // An infinite bound counts as absent, but lo_open alone makes the lower one present, as in
  // bounded(). So above(0).max(5) gives "above 0 and at most 5", and min(0).max(1) gives "from 0
  // to 1".
  const bool has_lo = lo_open || lo > -std::numeric_limits<double>::infinity();
  const bool has_hi = hi < std::numeric_limits<double>::infinity();
  if (has_lo && has_hi)
    return (lo_open ? "above " + number_text(lo) + " and at most " : "from " + number_text(lo) + " to ") +
           number_text(hi);
  if (has_lo) return (lo_open ? "above " : "at least ") + number_text(lo);
  if (has_hi) return "at most " + number_text(hi);
  return "any number";
}

// Searches in declaration order, so the first of two equal names wins. The result points into the
// vector, and declaring another field can invalidate it.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == n; });
  return it == fields.end() ? nullptr : &*it;
}

const OperationInfo* TypeInfo::operation(std::string_view n) const {
  auto it = std::find_if(operations.begin(), operations.end(), [&](const OperationInfo& o) { return o.name == n; });
  return it == operations.end() ? nullptr : &*it;
}

// The argument functions test for the exact type held and convert nothing: argument_float on an
// argument holding the int 3 gives 0, not 3.
std::string argument_text(const CallArgument& a) {
  const std::string* text = std::get_if<std::string>(&a);
  return text ? *text : std::string();
}
int argument_int(const CallArgument& a) {
  const int* n = std::get_if<int>(&a);
  return n ? *n : 0;
}
bool argument_bool(const CallArgument& a) {
  const bool* b = std::get_if<bool>(&a);
  return b && *b;
}
float argument_float(const CallArgument& a) {
  const float* n = std::get_if<float>(&a);
  return n ? *n : 0.0f;
}

// std::get throws std::bad_variant_access when the value is of another kind, so decoding must
// follow the field's FieldKind.
void set_field_value(bool& f, const FieldData& v, const RefResolver&) { f = std::get<bool>(v); }
void set_field_value(int& f, const FieldData& v, const RefResolver&) { f = std::get<int>(v); }
void set_field_value(float& f, const FieldData& v, const RefResolver&) { f = std::get<float>(v); }
// Copied into the field's own storage, which a recycled component may already have.
void set_field_value(std::string& f, const FieldData& v, const RefResolver&) { f = std::get<std::string>(v); }
void set_field_value(vec2& f, const FieldData& v, const RefResolver&) { f = std::get<vec2>(v); }
void set_field_value(vec3& f, const FieldData& v, const RefResolver&) { f = std::get<vec3>(v); }
void set_field_value(vec4& f, const FieldData& v, const RefResolver&) { f = std::get<vec4>(v); }
void set_field_value(ObjectRef& f, const FieldData& v, const RefResolver& r) {
  const auto& ref = std::get<ObjectPath>(v);
  // An explicit null empties the reference without asking the resolver for a path.
  f = ref.null ? ObjectRef() : ObjectRef(r.object(ref.path));
}
void set_field_value(TemplateRef& f, const FieldData& v, const RefResolver& r) {
  f.path = std::get<TemplatePath>(v).path;
  f.prototype = r.prototype(f.path);
}
void set_field_value(CallBinding& f, const FieldData& v, const RefResolver& r) {
  const auto& call = std::get<CallSpec>(v);
  // Starting from a fresh binding also clears reported_missing, so a field that is set again can
  // log a missing target once more.
  f = CallBinding{};
  f.target = r.object(call.target);
  f.type = call.type;
  f.operation = call.operation;
  f.argument = call.argument;
}
void set_field_value(std::vector<std::string>& f, const FieldData& v, const RefResolver&) {
  f = std::get<std::vector<std::string>>(v);
}
void set_field_value(std::vector<float>& f, const FieldData& v, const RefResolver&) {
  f = std::get<std::vector<float>>(v);
}

}  // namespace rc
