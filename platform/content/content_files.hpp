#pragma once
// Where the content's bytes come from, as a phone's package needs it: files named by their path
// under the content root ("scenes/Menu.json"), listed by an index instead of folder listings and
// read through SDL's file streams on Android (SDL_RWops, which also open the package's assets),
// elsewhere through the C library.
// The root is a folder with the index the build writes (index.txt, one path a line), or one
// packed archive: "RCFLIGHT-PACK 1", then a line "<bytes> <path>" per file, an empty line, and
// the files' bytes in that order (scripts/pack_content.py makes both).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

class ContentFiles {
 public:
  static constexpr const char* kIndexName = "index.txt";
  static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

  // Null when `root` has no index (a development copy of the content, which the loader walks
  // instead); null with the reason in `error` when the index or archive is there but broken.
  static std::unique_ptr<ContentFiles> open(const std::filesystem::path& root, std::string* error);

  // The files below `folder` ("scenes") whose names end in `ext`, in the index's order.
  std::vector<std::string> list(std::string_view folder, std::string_view ext) const;
  bool has(std::string_view path) const;
  // The whole file; false with the reason in `why`.
  bool read(const std::string& path, std::string& out, std::string& why) const;

 private:
  struct Entry {
    std::string path;
    std::uint64_t offset = 0, size = 0;  // in the archive
  };
  std::filesystem::path root_;
  bool packed_ = false;
  std::vector<Entry> entries_;
};

}  // namespace rc
