#include "guide/flight_readouts.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "flight/rc_toy.hpp"
#include "localization/extra_words.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/ui/text.hpp"

namespace rc {

namespace {
// "<label><n><unit>" written into the Text's own storage: it changes every frame, and in
// Indonesian ("Kecepatan 123 km/h") it is longer than a string holds without the heap.
void show(const ObjectRef& o, const char* label, long n, const char* unit) {
  Text* t = o ? o->get_component<Text>() : nullptr;
  if (!t) return;
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  t->text = ExtraWords::said(label);
  t->text.append(digits, std::size_t(end - digits));
  t->text += unit;
}
}  // namespace

void FlightReadouts::describe(Schema<FlightReadouts>& s) {
  s.field("speed", &FlightReadouts::speed).field("height", &FlightReadouts::height);
}

void FlightReadouts::update() {
  const RCToy* toy = RCToy::instance.get();
  const float mps = toy && toy->m_Body ? glm::length(toy->m_Body->velocity()) : 0.0f;
  const float y = toy ? toy->object().transform().position().y : 0.0f;
  show(speed, "Speed ", std::lround(mps * 3.6f), " km/h");
  show(height, "Height ", std::lround(y), " m");
}

}  // namespace rc
