#include "platform/system/file_shelf.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace rc {

namespace {
// Larger files are not the game's: they are left unread.
constexpr std::uintmax_t kMaxShelfFile = 16u << 20;
}  // namespace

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
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const fs::path path = fs::path(folder_) / name;
  fs::path part = path;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.close();
    if (!out) {
      why = "cannot be written to " + part.string();
      fs::remove(part, ec);
      return false;
    }
  }
  fs::rename(part, path, ec);
  if (ec) {
    why = "cannot replace " + path.string() + ": " + ec.message();
    fs::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace rc
