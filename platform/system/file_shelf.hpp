#pragma once
// Named files of the game's own kept in one folder beside the save (the ghosts of the best
// flights): read whole and replaced whole through a temporary file and a rename, so a reader
// never sees half of one. A shelf without a folder keeps what it is given in memory only (a
// replay writes nothing).
#include <filesystem>
#include <map>
#include <string>

namespace rc {

// Writes `bytes` whole to `path` through a file beside it, renamed over it once complete, so a
// kill never leaves half a file; false with the reason in `why`.
bool write_whole_file(const std::filesystem::path& path, const std::string& bytes, std::string& why);

class FileShelf {
 public:
  explicit FileShelf(std::string folder) : folder_(std::move(folder)) {}

  // False when there is no such file (or it cannot be read), `bytes` then untouched.
  bool read(const std::string& name, std::string& bytes) const;
  // False with the reason in `why` when the file cannot be written.
  bool write(const std::string& name, const std::string& bytes, std::string& why);

  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::map<std::string, std::string> memory_;
};

}  // namespace rc
