/*
 * Ties each primitive field to the name its schema lists it under.
 */
#include "platform/render/primitive.hpp"

namespace rc {

void Primitive::describe(Schema<Primitive>& s) {
  s.field("shape", &Primitive::shape)
      .field("size", &Primitive::size)
      .field("color", &Primitive::color)
      .field("segments", &Primitive::segments);
}

}  // namespace rc
