/*
 * Binds each of the light's three fields to a schema name.
 */
#include "platform/render/light.hpp"

namespace rc {

void Light::describe(Schema<Light>& s) {
  s.field("color", &Light::color).field("intensity", &Light::intensity).field("ambient", &Light::ambient);
}

}  // namespace rc
