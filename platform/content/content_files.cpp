#include "platform/content/content_files.hpp"

#include <SDL.h>

#include <algorithm>
#include <charconv>

namespace rc {

namespace {

constexpr std::string_view kPackMagic = "RCFLIGHT-PACK 1";
// The index of an archive or folder is a list of names: anything larger is not one.
constexpr std::size_t kMaxIndexBytes = 4u << 20;

struct RwCloser {
  void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using Rw = std::unique_ptr<SDL_RWops, RwCloser>;

// Reads `count` bytes from the stream's current place into `out`; false when it ends first.
bool read_bytes(SDL_RWops* rw, std::size_t count, std::string& out) {
  out.resize(count);
  std::size_t got = 0;
  while (got < count) {
    const std::size_t n = SDL_RWread(rw, out.data() + got, 1, count - got);
    if (n == 0) break;
    got += n;
  }
  out.resize(got);
  return got == count;
}

// The text of a small file through SDL, whole; false when it is missing, unreadable or too large.
bool read_small(const std::string& file, std::size_t limit, std::string& out) {
  Rw rw(SDL_RWFromFile(file.c_str(), "rb"));
  if (!rw) return false;
  const Sint64 size = SDL_RWsize(rw.get());
  if (size < 0 || std::uint64_t(size) > limit) return false;
  return read_bytes(rw.get(), std::size_t(size), out);
}

// A file name from an index: relative, in the content root, no empty parts.
bool safe_path(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos)
    return false;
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
    Rw rw(SDL_RWFromFile(root.string().c_str(), "rb"));
    if (!rw) return fail(std::string("cannot be read (") + SDL_GetError() + ")");
    const Sint64 total = SDL_RWsize(rw.get());
    std::string head;
    read_bytes(rw.get(), std::size_t(std::clamp<Sint64>(total, 0, Sint64(kMaxIndexBytes))), head);
    if (head.compare(0, kPackMagic.size() + 1, std::string(kPackMagic) + "\n") != 0)
      return fail("not a content archive");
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
      const auto r = std::from_chars(line.data(), line.data() + line.size(), size);
      if (r.ec != std::errc() || r.ptr == line.data() + line.size() || *r.ptr != ' ')
        return fail("a line of the archive's index is not \"<bytes> <path>\"");
      const std::string_view path = line.substr(std::size_t(r.ptr + 1 - line.data()));
      if (!safe_path(path)) return fail("the archive names a file outside it: " + std::string(path));
      if (size > kMaxFileBytes || offset + size > std::uint64_t(total))
        return fail("the archive is shorter than its index says");
      files->entries_.push_back({std::string(path), offset, size});
      offset += size;
    }
    return files;
  }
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
  Rw rw(SDL_RWFromFile(root_.string().c_str(), "rb"));
  if (!rw || SDL_RWseek(rw.get(), Sint64(it->offset), RW_SEEK_SET) < 0 ||
      !read_bytes(rw.get(), std::size_t(it->size), out)) {
    why = "cannot be read from the archive";
    return false;
  }
  return true;
}

}  // namespace rc
