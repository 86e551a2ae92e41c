#pragma once
// The scene's sun: a directional light shining along its object's forward direction. Without
// one the renderer uses a sun high in the south-west.
#include "platform/engine/component.hpp"
#include "platform/engine/math.hpp"
#include "platform/engine/schema.hpp"

namespace rc {

class Light : public Component {
 public:
  vec4 color{1.0f, 0.97f, 0.9f, 1.0f};
  float intensity = 1.0f;
  vec4 ambient{0.42f, 0.45f, 0.5f, 1.0f};

  static void describe(Schema<Light>& s);
};

}  // namespace rc
