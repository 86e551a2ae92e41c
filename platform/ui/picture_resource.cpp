/*
 * Tells whether a relative path names a regular file under the content folder, with or without a
 * picture extension.
 */
#include "platform/ui/picture_resource.hpp"

#include <filesystem>

#include "platform/engine/engine.hpp"
#include "platform/system/settings.hpp"

namespace rc {

bool picture_resource_exists(const Engine& engine, std::string_view path) {
  namespace fs = std::filesystem;
  const Settings& settings = engine.service<Settings>();
  if (settings.content_dir.empty() || path.empty()) return false;
  const fs::path rel(path);
  if (rel.is_absolute()) return false;
  for (const auto& part : rel)
    if (part == "..") return false;
  const fs::path base = fs::path(settings.content_dir) / rel;
  std::error_code ec;
  // The empty suffix comes first, so a path that already has its extension matches as it stands.
  for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
    fs::path p = base;
    p += ext;
    // With the error code, a failed lookup counts as not found instead of throwing.
    if (fs::is_regular_file(p, ec)) return true;
  }
  return false;
}

}  // namespace rc
