/*
 * Scales raw stick readings and hands out small finger ids, with 0 kept free to mean "unknown".
 */
#include "platform/render/device_input.hpp"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace rc {

float stick_value(int raw) {
  // Capping at 32767 makes -32768 give exactly -1. A raw 20000 gives 12000 / 24767, about 0.48.
  const int mag = std::min(std::abs(raw), 32767);
  if (mag <= kStickDeadZone) return 0.0f;
  const float v = float(mag - kStickDeadZone) / float(32767 - kStickDeadZone);
  return raw < 0 ? -v : v;
}

int FingerIds::down(std::int64_t touch, std::int64_t finger) {
  // A repeated down for the same finger keeps its id.
  if (int id = find(touch, finger)) return id;
  std::set<int> used;
  for (const auto& [key, id] : ids_) used.insert(id);
  // With 1 and 3 taken, the new finger gets 2.
  int id = 1;
  while (used.count(id)) ++id;
  ids_[{touch, finger}] = id;
  return id;
}

int FingerIds::find(std::int64_t touch, std::int64_t finger) const {
  auto it = ids_.find({touch, finger});
  return it == ids_.end() ? 0 : it->second;
}

int FingerIds::up(std::int64_t touch, std::int64_t finger) {
  auto it = ids_.find({touch, finger});
  if (it == ids_.end()) return 0;
  const int id = it->second;
  ids_.erase(it);
  return id;
}

}  // namespace rc
