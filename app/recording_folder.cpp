/*
 * Writes each finished recording under a name made from the UTC time and the process id, then
 * trims the folder by sorting those names.
 */
#include "app/recording_folder.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

namespace rc {

namespace fs = std::filesystem;

fs::path recordings_folder(const std::string& prefs_path) { return fs::path(prefs_path).parent_path() / "recordings"; }

fs::path keep_recording(const fs::path& folder, const std::string& bytes, std::string& why) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  const long ms = long(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  char name[64];
  // Zero-padded fields of fixed width make name order time order: 7 ms is written 007. The process
  // id keeps two games saving in the same millisecond apart.
  std::snprintf(name, sizeof name, "flight-%04d%02d%02d-%02d%02d%02d.%03ld-%d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, ms, int(::getpid()));
  const fs::path path = folder / (std::string(name) + kRecordingExtension);
  if (!write_whole_file(path, bytes, why)) return {};
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == kRecordingExtension) kept.push_back(entry.path());
  std::sort(kept.begin(), kept.end());
  // With 12 files, i stops at 2 and the two oldest go. A failed removal does not change the
  // result.
  for (std::size_t i = 0; i + kKeptRecordings < kept.size(); ++i) fs::remove(kept[i], ec);
  return path;
}

}  // namespace rc
