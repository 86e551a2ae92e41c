#include "platform/ui/picture_resource.hpp"

#include <array>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/content/content_files.hpp"
#include "platform/engine/engine.hpp"
#include "platform/system/settings.hpp"

namespace rc {

namespace {

constexpr const char* kExtensions[] = {"", ".png", ".jpg", ".jpeg"};

// A path already in the index's form ("flags/fr": relative, no empty, "." or ".." part, no
// trailing "/") is looked up in place, the extensions written after it in a buffer of the stack,
// so that a leaderboard's rows finding their flags ask the heap for nothing. Null: not that form,
// or too long; the general rule answers.
std::optional<bool> plain_in_index(const ContentFiles& files, std::string_view path) {
  std::array<char, 128> name;
  if (path.size() + std::strlen(".jpeg") > name.size() || path.front() == '/' || path.back() == '/') return {};
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return {};
    start = end + 1;
  }
  std::memcpy(name.data(), path.data(), path.size());
  for (const char* ext : kExtensions) {
    const std::size_t n = std::strlen(ext);
    std::memcpy(name.data() + path.size(), ext, n);
    if (files.has(std::string_view(name.data(), path.size() + n))) return true;
  }
  return false;
}

}  // namespace

bool picture_resource_exists(const Engine& engine, std::string_view path) {
  namespace fs = std::filesystem;
  const Settings& settings = engine.service<Settings>();
  if (settings.content_dir.empty() || path.empty()) return false;
  const ContentFiles* files = engine.find_service<ContentFiles>();
  if (files)
    if (const std::optional<bool> found = plain_in_index(*files, path)) return *found;
  const fs::path rel(path);
  if (rel.is_absolute()) return false;
  for (const auto& part : rel)
    if (part == "..") return false;
  if (files) {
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
