#pragma once
// The missions are the content's layouts "Mission1", "Mission2", … up to the first number with
// no layout ("Mission0" is free flight, not one of them): a new mission is one more file.
#include <string>

#include "platform/engine/prototype.hpp"

namespace rc {

inline std::string mission_layout(int mission) { return "Mission" + std::to_string(mission); }

// How many missions the content has.
int mission_count(const Resources& resources);

}  // namespace rc
