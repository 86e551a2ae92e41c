#include "app/user_folders.hpp"

#if defined(__linux__) && !defined(__ANDROID__)
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#else
#include <SDL.h>
#endif

namespace rc {

#if defined(__linux__) && !defined(__ANDROID__)
// SDL's rule on Linux, written out so that a run without a window does not load SDL for it:
// $XDG_DATA_HOME/rcflight/, else ~/.local/share/rcflight/, each missing folder made private.
std::filesystem::path user_folder() {
  std::filesystem::path folder;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    folder = data;
  else if (const char* home = std::getenv("HOME"); home && *home)
    folder = std::filesystem::path(home) / ".local" / "share";
  else
    return {};
  folder /= "rcflight";
  folder /= "";
  std::filesystem::path made;
  for (const auto& part : folder) {
    made /= part;
    if (part.empty() || part == "/") continue;
    if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return {};
  }
  return folder;
}
#else
std::filesystem::path user_folder() {
  // No organisation folder: the save stays where earlier versions kept it.
  char* p = SDL_GetPrefPath("", "rcflight");
  if (!p) return {};
  std::filesystem::path folder(p);
  SDL_free(p);
  return folder;
}
#endif

std::string default_prefs_path() { return (user_folder() / "prefs.sqlite").string(); }

std::filesystem::path default_program_cache_dir() {
  const std::filesystem::path folder = user_folder();
  return folder.empty() ? folder : folder / "cache" / "programs";
}

}  // namespace rc
