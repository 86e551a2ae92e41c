#include "platform/ui/picture_resource.hpp"

#include <filesystem>

#include "platform/content/content_files.hpp"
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
  constexpr const char* kExtensions[] = {"", ".png", ".jpg", ".jpeg"};
  if (const ContentFiles* files = engine.find_service<ContentFiles>()) {
    const std::string name = rel.lexically_normal().generic_string();
    for (const char* ext : kExtensions)
      if (files->has(name + ext)) return true;
    return false;
  }
  const fs::path base = fs::path(settings.content_dir) / rel;
  std::error_code ec;
  for (const char* ext : kExtensions) {
    fs::path p = base;
    p += ext;
    if (fs::is_regular_file(p, ec)) return true;
  }
  return false;
}

}  // namespace rc
