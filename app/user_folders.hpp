#pragma once
// Where the game keeps the player's files: the folder SDL would give the game for them
// (SDL_GetPrefPath: ~/.local/share/rcflight on Linux, the app's own storage on a phone), with
// the save and the cache of linked shader programs in it.
#include <filesystem>
#include <string>

namespace rc {

// The folder, made if missing; empty when SDL finds none (no home folder).
std::filesystem::path user_folder();
// The save, unless --prefs names another: <folder>/prefs.sqlite (prefs.sqlite in the current
// folder when there is no user folder).
std::string default_prefs_path();
// The shader programs' cache: <folder>/cache/programs; empty (no cache) without a user folder.
std::filesystem::path default_program_cache_dir();

}  // namespace rc
