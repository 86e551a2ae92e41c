/*
 * Turns the flown toy's motion into two whole-number HUD texts every frame: the length of its
 * body's velocity and the y of its position. Without a toy, both show zero.
 */
#include "guide/flight_readouts.hpp"

#include <cmath>
#include <string>

#include "flight/rc_toy.hpp"
#include "localization/extra_words.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {
// "<label><n><unit>", every frame ("Kecepatan 123 km/h" in Indonesian).
void show(const ObjectRef& o, const char* label, long n, const char* unit) {
  if (Text* t = o ? o->get_component<Text>() : nullptr) t->set_format("{}{}{}", ExtraWords::said(label), n, unit);
}
}  // namespace

void FlightReadouts::describe(Schema<FlightReadouts>& s) {
  s.field("speed", &FlightReadouts::speed).field("height", &FlightReadouts::height);
}

void FlightReadouts::update() {
  const RCToy* toy = RCToy::instance.get();
  // Length of the whole velocity vector, so climbing and diving count as speed too.
  const float mps = toy && toy->m_Body ? glm::length(toy->m_Body->velocity()) : 0.0f;
  const float y = toy ? toy->object().transform().position().y : 0.0f;
  // A factor of 3.6 turns m/s into km/h: 12.5 m/s shows as 45.
  show(speed, "Speed ", std::lround(mps * 3.6f), " km/h");
  show(height, "Height ", std::lround(y), " m");
}

}  // namespace rc
