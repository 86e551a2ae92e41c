#include "app/user_folders.hpp"

#include <SDL.h>

namespace rc {

std::filesystem::path user_folder() {
  // No organisation folder: the save stays where earlier versions kept it.
  char* p = SDL_GetPrefPath("", "rcflight");
  if (!p) return {};
  std::filesystem::path folder(p);
  SDL_free(p);
  return folder;
}

std::string default_prefs_path() { return (user_folder() / "prefs.sqlite").string(); }

std::filesystem::path default_program_cache_dir() {
  const std::filesystem::path folder = user_folder();
  return folder.empty() ? folder : folder / "cache" / "programs";
}

}  // namespace rc
