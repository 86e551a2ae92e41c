#pragma once
#include "platform/engine/registry.hpp"

namespace rc {

// Registers the alerts: the in-game alert over the flight, the message box service and its box.
void register_alerts_components(ComponentRegistry& registry);

}  // namespace rc
