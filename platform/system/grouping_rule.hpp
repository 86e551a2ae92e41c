#pragma once
// How a locale groups the digits of a whole number: ASCII digits, a minus in front, one
// separator, the last group `primary` digits and the others `secondary` ("12,34,567" has 3 and 2).
#include <cstddef>
#include <cstdint>
#include <string>

namespace rc {

struct GroupingRule {
  std::string separator, minus;
  std::size_t primary = 3, secondary = 3;

  // Writes `n` over `out`, whose storage is reused.
  void write(std::int64_t n, std::string& out) const;
};

}  // namespace rc
