#pragma once
#include "platform/engine/registry.hpp"

namespace rc {

// The online leaderboard, nickname entry and presence ping.
void register_online_components(ComponentRegistry& registry);

}  // namespace rc
