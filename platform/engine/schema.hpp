#pragma once
// Each component class declares, in one static function beside its declaration, the fields
// that content files may set and the operations a UI button may call:
//
//   static void describe(Schema<RCToy>& s) {
//     s.field("rate", &RCToy::rate);
//     s.operation("ToggleCockpitCam", &PlayerCamera::ToggleCockpitCam);
//   }
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/engine/field_value.hpp"
#include "platform/engine/math.hpp"
#include "platform/engine/object_ref.hpp"

namespace rc {

class Component;
class GameObject;
struct Prototype;
struct TypeInfo;
struct OperationInfo;

// A reference to an object template (a resource by path), set from {"template": "path"}.
struct TemplateRef {
  std::string path;
  const Prototype* prototype = nullptr;
  explicit operator bool() const { return prototype != nullptr; }
};

// A bound call of a component operation, set from
// {"target": "Obj", "component": "Type", "operation": "Name", "argument": ...}.
struct CallBinding {
  ObjectRef target;
  const TypeInfo* type = nullptr;
  const OperationInfo* operation = nullptr;
  CallArgument argument;
  // A call whose target has been destroyed is logged once, not at every press.
  mutable bool reported_missing = false;
  // Bound, and its target still there.
  explicit operator bool() const { return operation && target; }
};

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Vec4, Object, Template, Call, StringList, FloatList };
enum class ArgKind { None, Bool, String, Int, Float };

const char* field_kind_name(FieldKind k);

// Resolves the references of a content file while its objects are created.
class RefResolver {
 public:
  virtual GameObject* object(const std::string& path) const = 0;
  virtual const Prototype* prototype(const std::string& path) const = 0;

 protected:
  ~RefResolver() = default;
};

// The values a numeric field takes (each number of a vector or list field). Content outside it
// is refused at load, for values that would break the game, such as a divisor of 0.
struct ValueRange {
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  bool lo_open = false;  // lo itself is outside
  bool contains(double v) const { return (lo_open ? v > lo : v >= lo) && v <= hi; }
  bool bounded() const {
    return lo_open || lo > -std::numeric_limits<double>::infinity() || hi < std::numeric_limits<double>::infinity();
  }
  // "above 0", "from 0 to 1", "at most 5", for messages.
  std::string describe() const;
};

struct FieldInfo {
  std::string name;
  FieldKind kind;
  std::function<void(Component&, const FieldData&, const RefResolver&)> set;
  ValueRange range;
};

struct OperationInfo {
  std::string name;
  ArgKind arg;
  std::function<void(Component&, const CallArgument&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type{typeid(void)};
  std::uint8_t hooks = 0;
  std::function<std::unique_ptr<Component>()> make;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* field(std::string_view n) const;
  const OperationInfo* operation(std::string_view n) const;
};

// Sets a field from its decoded value, which the loader made of the field's own kind.
void set_field_value(bool& f, const FieldData& v, const RefResolver&);
void set_field_value(int& f, const FieldData& v, const RefResolver&);
void set_field_value(float& f, const FieldData& v, const RefResolver&);
void set_field_value(std::string& f, const FieldData& v, const RefResolver&);
void set_field_value(vec2& f, const FieldData& v, const RefResolver&);
void set_field_value(vec3& f, const FieldData& v, const RefResolver&);
void set_field_value(vec4& f, const FieldData& v, const RefResolver&);
void set_field_value(ObjectRef& f, const FieldData& v, const RefResolver&);
void set_field_value(TemplateRef& f, const FieldData& v, const RefResolver&);
void set_field_value(CallBinding& f, const FieldData& v, const RefResolver&);
void set_field_value(std::vector<std::string>& f, const FieldData& v, const RefResolver&);
void set_field_value(std::vector<float>& f, const FieldData& v, const RefResolver&);

// A call's argument as its operation takes it; none gives "" or 0.
std::string argument_text(const CallArgument& a);
int argument_int(const CallArgument& a);
bool argument_bool(const CallArgument& a);
float argument_float(const CallArgument& a);

// The kinds a field may have; a field of any other type does not compile. A reference to
// another object is an ObjectRef, never a GameObject*, which would dangle once its object goes.
template <class F>
constexpr FieldKind field_kind_of();
template <>
constexpr FieldKind field_kind_of<bool>() {
  return FieldKind::Bool;
}
template <>
constexpr FieldKind field_kind_of<int>() {
  return FieldKind::Int;
}
template <>
constexpr FieldKind field_kind_of<float>() {
  return FieldKind::Float;
}
template <>
constexpr FieldKind field_kind_of<std::string>() {
  return FieldKind::String;
}
template <>
constexpr FieldKind field_kind_of<vec2>() {
  return FieldKind::Vec2;
}
template <>
constexpr FieldKind field_kind_of<vec3>() {
  return FieldKind::Vec3;
}
template <>
constexpr FieldKind field_kind_of<vec4>() {
  return FieldKind::Vec4;
}
template <>
constexpr FieldKind field_kind_of<ObjectRef>() {
  return FieldKind::Object;
}
template <>
constexpr FieldKind field_kind_of<TemplateRef>() {
  return FieldKind::Template;
}
template <>
constexpr FieldKind field_kind_of<CallBinding>() {
  return FieldKind::Call;
}
template <>
constexpr FieldKind field_kind_of<std::vector<std::string>>() {
  return FieldKind::StringList;
}
template <>
constexpr FieldKind field_kind_of<std::vector<float>>() {
  return FieldKind::FloatList;
}

template <class T>
class Schema {
 public:
  explicit Schema(TypeInfo& info) : info_(info) {}

  template <class F, class Base>
  Schema& field(std::string name, F Base::*member) {
    info_.fields.push_back({std::move(name), field_kind_of<F>(),
                            [member](Component& c, const FieldData& v, const RefResolver& r) {
                              set_field_value(static_cast<T&>(c).*member, v, r);
                            },
                            ValueRange{}});
    return *this;
  }

  // Bounds of the field declared last: s.field("liftDivider", &RCToy::liftDivider).above(0).
  Schema& min(double v) {
    info_.fields.back().range.lo = v;
    info_.fields.back().range.lo_open = false;
    return *this;
  }
  Schema& above(double v) {
    info_.fields.back().range.lo = v;
    info_.fields.back().range.lo_open = true;
    return *this;
  }
  Schema& max(double v) {
    info_.fields.back().range.hi = v;
    return *this;
  }

  template <class Base>
  Schema& operation(std::string name, void (Base::*fn)()) {
    info_.operations.push_back(
        {std::move(name), ArgKind::None, [fn](Component& c, const CallArgument&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class Base>
  Schema& operation(std::string name, void (Base::*fn)(bool)) {
    info_.operations.push_back({std::move(name), ArgKind::Bool, [fn](Component& c, const CallArgument& a) {
                                  (static_cast<T&>(c).*fn)(argument_bool(a));
                                }});
    return *this;
  }
  template <class Base>
  Schema& operation(std::string name, void (Base::*fn)(std::string)) {
    info_.operations.push_back({std::move(name), ArgKind::String, [fn](Component& c, const CallArgument& a) {
                                  (static_cast<T&>(c).*fn)(argument_text(a));
                                }});
    return *this;
  }
  template <class Base>
  Schema& operation(std::string name, void (Base::*fn)(const std::string&)) {
    info_.operations.push_back({std::move(name), ArgKind::String, [fn](Component& c, const CallArgument& a) {
                                  (static_cast<T&>(c).*fn)(argument_text(a));
                                }});
    return *this;
  }
  template <class Base>
  Schema& operation(std::string name, void (Base::*fn)(int)) {
    info_.operations.push_back({std::move(name), ArgKind::Int, [fn](Component& c, const CallArgument& a) {
                                  (static_cast<T&>(c).*fn)(argument_int(a));
                                }});
    return *this;
  }
  template <class Base>
  Schema& operation(std::string name, void (Base::*fn)(float)) {
    info_.operations.push_back({std::move(name), ArgKind::Float, [fn](Component& c, const CallArgument& a) {
                                  (static_cast<T&>(c).*fn)(argument_float(a));
                                }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

}  // namespace rc
