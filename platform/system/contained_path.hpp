#pragma once
// Paths that content names (pictures, sounds) are read from inside the content folder only.
#include <filesystem>
#include <optional>
#include <string_view>

namespace rc {

// `relative` below `folder`, or null when it is absolute or climbs out of the folder with "..".
std::optional<std::filesystem::path> contained_path(const std::filesystem::path& folder, std::string_view relative);

}  // namespace rc
