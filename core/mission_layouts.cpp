/*
 * Counts layouts upward from 1 and stops at the first gap: missions 1, 2 and 4 give 2.
 */
#include "core/mission_layouts.hpp"

namespace rc {

int mission_count(const Resources& resources) {
  int n = 0;
  while (resources.find(mission_layout(n + 1))) ++n;
  return n;
}

}  // namespace rc
