#pragma once
// A procedural solid drawn with its object's world transform: "box", "cylinder", "cone",
// "sphere", "torus" or "plane", `size` across each local axis, centred on the object.
#include <string>

#include "platform/engine/component.hpp"
#include "platform/engine/math.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class Primitive final : public Component {
 public:
  std::string shape = "box";
  vec3 size{1.0f, 1.0f, 1.0f};
  vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  int segments = 16;  // around round shapes

  static void describe(Schema<Primitive>& s);
};

}  // namespace rc
