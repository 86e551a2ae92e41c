/*
 * Builds an index of content paths and then hands out whole files by those paths, from a folder or
 * from one packed archive. open reads the index, puts its paths through safe_path and fills
 * entries_; list and has look at that index alone, while read goes back to the disk for the bytes.
 * packed_ decides the way there: an archive entry is cut out by offset and size, a folder entry is
 * opened as a file of its own.
 */
#include "platform/content/content_files.hpp"

#if defined(__ANDROID__)
#include <SDL.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace rc {

namespace {

constexpr std::string_view kPackMagic = "RCFLIGHT-PACK 1";
// The index of an archive or folder is a list of names: anything larger is not one.
constexpr std::size_t kMaxIndexBytes = 4u << 20;

// A file read from its start or from an offset. On Android through SDL's streams, which also
// open the package's assets; elsewhere through the C library, so reading content loads no SDL.
class InFile {
 public:
  explicit InFile(const std::string& file) {
#if defined(__ANDROID__)
    rw_ = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw_) error_ = SDL_GetError();
#else
    f_ = std::fopen(file.c_str(), "rb");
    if (!f_) error_ = std::strerror(errno);
#endif
  }
  ~InFile() {
#if defined(__ANDROID__)
    if (rw_) SDL_RWclose(rw_);
#else
    if (f_) std::fclose(f_);
#endif
  }
  // A copy would close the same handle a second time.
  InFile(const InFile&) = delete;
  InFile& operator=(const InFile&) = delete;

  bool is_open() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Bytes in the file; negative when it cannot say.
  std::int64_t size() {
#if defined(__ANDROID__)
    return SDL_RWsize(rw_);
#else
    // The place ends up back at the start, so read can follow directly. If ftell fails, its -1 is
    // passed on as the size.
    if (std::fseek(f_, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(f_);
    return std::fseek(f_, 0, SEEK_SET) == 0 ? std::int64_t(end) : -1;
#endif
  }
  bool seek(std::uint64_t offset) {
#if defined(__ANDROID__)
    return SDL_RWseek(rw_, Sint64(offset), RW_SEEK_SET) >= 0;
#else
    return std::fseek(f_, long(offset), SEEK_SET) == 0;
#endif
  }
  // Reads `count` bytes from the current place into `out`; false when the file ends first.
  bool read(std::size_t count, std::string& out) {
    out.resize(count);
    std::size_t got = 0;
    while (got < count) {
#if defined(__ANDROID__)
      const std::size_t n = SDL_RWread(rw_, out.data() + got, 1, count - got);
#else
      const std::size_t n = std::fread(out.data() + got, 1, count - got, f_);
#endif
      // A stream may hand over less than was asked, so the loop goes on until a read brings
      // nothing: end of file or an error.
      if (n == 0) break;
      got += n;
    }
    out.resize(got);
    return got == count;
  }

 private:
#if defined(__ANDROID__)
  SDL_RWops* rw_ = nullptr;
#else
  std::FILE* f_ = nullptr;
#endif
  std::string error_;
};

// The text of a small file, whole; false when it is missing, unreadable or too large.
bool read_small(const std::string& file, std::size_t limit, std::string& out) {
  InFile in(file);
  if (!in.is_open()) return false;
  const std::int64_t size = in.size();
  if (size < 0 || std::uint64_t(size) > limit) return false;
  return in.read(std::size_t(size), out);
}

// A file name from an index: relative, in the content root, no empty parts.
bool safe_path(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos)
    return false;
  // The bound is <= so that a trailing slash still yields its empty last part: for "a/" the second
  // round starts at 2, which is the size, and refuses the path.
  for (std::size_t start = 0; start <= p.size();) {
    const std::size_t end = std::min(p.find('/', start), p.size());
    const std::string_view part = p.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::unique_ptr<ContentFiles> ContentFiles::open(const std::filesystem::path& root, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = root.string() + ": " + why;
    return nullptr;
  };
  auto files = std::make_unique<ContentFiles>();
  files->root_ = root;
  std::string text;
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    // An archive: its index leads, then the bytes.
    InFile in(root.string());
    if (!in.is_open()) return fail("cannot be read (" + in.error() + ")");
    const std::int64_t total = in.size();
    std::string head;
    // An archive shorter than the limit is read whole. An unknown size is clamped to 0, which
    // leaves head empty, and the check below refuses it.
    in.read(std::size_t(std::clamp<std::int64_t>(total, 0, std::int64_t(kMaxIndexBytes))), head);
    if (head.compare(0, kPackMagic.size() + 1, std::string(kPackMagic) + "\n") != 0)
      return fail("not a content archive");
    // The search starts at the newline that ends the first line, so an index without files, where
    // the empty line follows at once, is found as well. The text kept in lines includes its last
    // newline, so the loop finds one for each line and remove_prefix stays in range.
    const std::size_t end = head.find("\n\n", kPackMagic.size());
    if (end == std::string::npos) return fail("the archive's index has no end");
    files->packed_ = true;
    std::uint64_t offset = end + 2;
    std::string_view lines = std::string_view(head).substr(kPackMagic.size() + 1, end - kPackMagic.size());
    while (!lines.empty()) {
      const std::size_t nl = lines.find('\n');
      const std::string_view line = lines.substr(0, nl);
      lines.remove_prefix(nl + 1);
      std::uint64_t size = 0;
      // from_chars takes digits alone, with no sign or leading space, and reports a number too
      // large for 64 bits.
      const auto r = std::from_chars(line.data(), line.data() + line.size(), size);
      if (r.ec != std::errc() || r.ptr == line.data() + line.size() || *r.ptr != ' ')
        return fail("a line of the archive's index is not \"<bytes> <path>\"");
      const std::string_view path = line.substr(std::size_t(r.ptr + 1 - line.data()));
      if (!safe_path(path)) return fail("the archive names a file outside it: " + std::string(path));
      // size is bounded first, so the sum cannot wrap.
      if (size > kMaxFileBytes || offset + size > std::uint64_t(total))
        return fail("the archive is shorter than its index says");
      files->entries_.push_back({std::string(path), offset, size});
      // The files lie back to back: with the bytes starting at 60, sizes 10 and 5 give offsets 60
      // and 70.
      offset += size;
    }
    return files;
  }
  // Without an index, error stays untouched; that is how a caller tells this case from a broken
  // one.
  if (!read_small((root / kIndexName).string(), kMaxIndexBytes, text)) {
    if (std::filesystem::exists(root / kIndexName, ec)) return fail(std::string(kIndexName) + " cannot be read");
    return nullptr;  // no index: a development copy
  }
  std::string_view lines = text;
  while (!lines.empty()) {
    const std::size_t nl = std::min(lines.find('\n'), lines.size());
    const std::string_view path = lines.substr(0, nl);
    lines.remove_prefix(std::min(nl + 1, lines.size()));
    if (path.empty()) continue;
    if (!safe_path(path))
      return fail(std::string(kIndexName) + " names a file outside the content: " + std::string(path));
    files->entries_.push_back({std::string(path), 0, 0});
  }
  return files;
}

std::vector<std::string> ContentFiles::list(std::string_view folder, std::string_view ext) const {
  std::vector<std::string> out;
  for (const Entry& e : entries_) {
    const std::string_view p = e.path;
    // The size must be greater, not equal, so "scenes/.json", a bare extension, is not listed; the
    // test for the slash keeps "scenes2/A.json" out of "scenes".
    if (p.size() > folder.size() + 1 + ext.size() && p.substr(0, folder.size()) == folder && p[folder.size()] == '/' &&
        p.substr(p.size() - ext.size()) == ext)
      out.push_back(e.path);
  }
  return out;
}

bool ContentFiles::has(std::string_view path) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
}

bool ContentFiles::read(const std::string& path, std::string& out, std::string& why) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.path == path; });
  if (it == entries_.end()) {
    why = "is not in the content's index";
    return false;
  }
  if (!packed_) {
    if (read_small((root_ / path).string(), kMaxFileBytes, out)) return true;
    why = "cannot be read";
    return false;
  }
  // The archive is opened anew for each call, so reads share no file position.
  InFile in(root_.string());
  if (!in.is_open() || !in.seek(it->offset) || !in.read(std::size_t(it->size), out)) {
    why = "cannot be read from the archive";
    return false;
  }
  return true;
}

}  // namespace rc
