#pragma once
// Where the game keeps the recordings of its last flights: a folder beside the save, with the
// newest kKeptRecordings files and no more.
#include <filesystem>
#include <string>

#include "platform/system/file_shelf.hpp"

namespace rc {

inline constexpr int kKeptRecordings = 10;
inline constexpr const char* kRecordingExtension = ".rcrec";

// The folder of the recordings for the save at `prefs_path`: "recordings" beside it.
std::filesystem::path recordings_folder(const std::string& prefs_path);
// Writes a new recording into `folder` (made if missing), named by the time so the names sort
// oldest first, then removes the oldest beyond kKeptRecordings. The new file's path, or empty
// with the reason in `why`.
std::filesystem::path keep_recording(const std::filesystem::path& folder, const std::string& bytes, std::string& why);

}  // namespace rc
