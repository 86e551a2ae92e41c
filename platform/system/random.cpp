#include "platform/system/random.hpp"

#include <cmath>

namespace rc {

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  std::uniform_int_distribution<int> d(lo, hi - 1);
  return d(gen_);
}

float Random::range(float lo, float hi) {
  if (hi <= lo) return lo;
  // uniform_real_distribution is half-open; widening by one ulp makes hi reachable.
  std::uniform_real_distribution<float> d(lo, std::nextafter(hi, INFINITY));
  float v = d(gen_);
  return v > hi ? hi : v;
}

}  // namespace rc
