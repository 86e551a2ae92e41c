#pragma once
// One drawn copy of a shared mesh: its model matrix and tint, the lit shader's per-instance
// attributes. Worked out on the CPU (the static scenery's pick fills them on its worker) and
// uploaded as they stand.
#include "platform/render/cull/view_math.hpp"

namespace rc {

struct Instance {
  mat4 model;
  vec4 tint;
};

}  // namespace rc
