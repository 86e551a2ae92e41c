#include "flight/flight_components.hpp"

#include "flight/rc_joystick.hpp"
#include "flight/rc_throttle.hpp"

namespace rc {

void register_flight_components(ComponentRegistry& registry) {
  registry.add<RCJoystick>("RCJoystick");
  registry.add<RCThrottle>("RCThrottle");
}

}  // namespace rc
