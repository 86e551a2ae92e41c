/*
 * Reads and replaces named byte strings, held in a map when the folder name is empty and otherwise
 * as files below the folder.
 */
#include "platform/system/file_shelf.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace rc {

namespace {
// Larger files are not the game's: they are left unread.
constexpr std::uintmax_t kMaxShelfFile = 16u << 20;
}  // namespace

bool write_whole_file(const std::filesystem::path& path, const std::string& bytes, std::string& why) {
  namespace fs = std::filesystem;
  fs::path part = path;
  // A neighbour in the same folder keeps the rename within one file system, where it can replace
  // the old file in one step.
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    // Closing flushes, so a failed open, write or flush all show here.
    if (!out) {
      std::error_code ignored;
      fs::remove(part, ignored);
      why = "it cannot be written: " + path.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(part, path, ec);
  if (ec) {
    fs::remove(part, ec);
    why = "it cannot be written: " + path.string();
    return false;
  }
  return true;
}

bool FileShelf::read(const std::string& name, std::string& bytes) const {
  if (folder_.empty()) {
    const auto it = memory_.find(name);
    if (it == memory_.end()) return false;
    bytes = it->second;
    return true;
  }
  const std::filesystem::path path = std::filesystem::path(folder_) / name;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxShelfFile) return false;
  std::ifstream in(path, std::ios::binary);
  // Filled apart from `bytes`, so a failed read leaves the caller's string as it was.
  std::string got(size, '\0');
  if (!in.read(got.data(), std::streamsize(size))) return false;
  bytes = std::move(got);
  return true;
}

bool FileShelf::write(const std::string& name, const std::string& bytes, std::string& why) {
  if (folder_.empty()) {
    memory_[name] = bytes;
    return true;
  }
  std::error_code ec;
  // The error is not read here: without the folder, the write below fails and fills `why`.
  std::filesystem::create_directories(folder_, ec);
  return write_whole_file(std::filesystem::path(folder_) / name, bytes, why);
}

}  // namespace rc
