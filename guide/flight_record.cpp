#include "guide/flight_record.hpp"

#include <cmath>
#include <string>

#include "platform/prefs/pref_store.hpp"

namespace rc {

namespace {
std::string best_key(int mission) { return "bestTime" + std::to_string(mission); }
}  // namespace

void FlightRecord::on_activate() {
  instance.set(this);
  engine().keep_alive(object());
}

FlightRecord& FlightRecord::get(Engine& engine) {
  if (instance) return *instance;
  FlightRecord& r = engine.create_object("FlightRecord").add_component<FlightRecord>();
  // Takes the slot at once, not only at the next safe point, so this frame's readers find it.
  instance.set(&r);
  engine.keep_alive(r.object());
  return r;
}

std::optional<float> FlightRecord::best_time(PrefStore& prefs, int mission) {
  const int ms = prefs.get_int(best_key(mission), -1);
  if (ms <= 0) return std::nullopt;
  return float(ms) / 1000.0f;
}

void FlightRecord::store_best_time(PrefStore& prefs, int mission, float seconds) {
  prefs.set_int(best_key(mission), int(std::lround(seconds * 1000.0f)));
}

}  // namespace rc
