#pragma once
// Turns a checked JSON field value into the value objects are made from, once at load.
#include <nlohmann/json_fwd.hpp>

#include "platform/engine/field_value.hpp"
#include "platform/engine/registry.hpp"

namespace rc {

// The value of a field of kind `kind`, which the loader has checked `v` to be. A call's component
// class and operation are found in `registry` (null when the file names none: already refused).
FieldData decode_field(FieldKind kind, const nlohmann::json& v, const ComponentRegistry& registry);

}  // namespace rc
