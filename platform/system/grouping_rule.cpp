/*
 * Writes a whole number as text with its digits grouped from the right.
 */
#include "platform/system/grouping_rule.hpp"

#include <charconv>

namespace rc {

void GroupingRule::write(std::int64_t n, std::string& out) const {
  char digits[24];
  // Negated as unsigned, since the lowest int64 has no positive counterpart.
  const std::uint64_t magnitude = n < 0 ? 0 - std::uint64_t(n) : std::uint64_t(n);
  const std::size_t count = std::size_t(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  out.clear();
  if (n < 0) out += minus;
  // Digits left of the first separator, then whole groups.
  std::size_t lead = count;
  if (count > primary) {
    // With groups of 3 and 2, 123456 has rest 3 and lead 1, giving 1,23,456.
    const std::size_t rest = count - primary;
    lead = rest % secondary == 0 ? secondary : rest % secondary;
  }
  out.append(digits, lead);
  for (std::size_t i = lead; i < count;) {
    const std::size_t size = count - i == primary ? primary : secondary;
    out += separator;
    out.append(digits + i, size);
    i += size;
  }
}

}  // namespace rc
