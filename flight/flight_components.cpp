#include "flight/flight_components.hpp"

namespace rc {

void register_flight_components(ComponentRegistry& registry) {
  (void)registry;
}

}  // namespace rc
