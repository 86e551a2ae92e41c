/*
 * Normalises the relative path as text, then joins it to the folder unless it is empty, rooted or
 * leads upwards.
 */
#include "platform/system/contained_path.hpp"

namespace rc {

std::optional<std::filesystem::path> contained_path(const std::filesystem::path& folder, std::string_view relative) {
  const std::filesystem::path p = std::filesystem::path(relative).lexically_normal();
  if (p.empty() || p.has_root_path() || p.has_root_name()) return std::nullopt;
  const auto first = *p.begin();
  // Normalising moves any remaining ".." to the front, as "a/../../b" becomes "../b", so the first
  // part tells enough.
  if (first == "..") return std::nullopt;
  return folder / p;
}

}  // namespace rc
