#pragma once
// Random draws with the game's semantics: a whole-number draw excludes its upper bound
// (and yields the bound when both are equal); a real-number draw includes both ends.
#include <cstdint>
#include <random>

namespace rc {

class Random {
 public:
  explicit Random(std::uint64_t seed = std::random_device{}()) : gen_(seed) {}
  void reseed(std::uint64_t seed) { gen_.seed(seed); }

  // Uniform in [lo, hi); lo when hi <= lo.
  int range(int lo, int hi);
  // Uniform in [lo, hi], both ends included.
  float range(float lo, float hi);

 private:
  std::mt19937_64 gen_;
};

}  // namespace rc
