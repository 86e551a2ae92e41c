/*
 * Turns a request's name into a reply in stages: the name is checked as text, resolved by the file
 * system and checked again against root_, then a coding is chosen and load() supplies the bytes.
 * The stat taken while resolving is what load() compares with the stamp of the bytes it holds, so
 * an unchanged file is looked up on disk but not read again. A stored version is not altered once
 * it is in its slot; a newer one replaces the pointer, and replies already made keep the old
 * bytes.
 */
#include "server/web_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "server/content_coding.hpp"

namespace rcserver {
namespace {

// What tells one version of a file from the next.
struct Stamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};
  // The change time catches a file rewritten at the same size with its old modification time put
  // back; the inode catches another file renamed over it.
  bool operator==(const Stamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

Stamp stamp_of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }

// Equal times count as not older, so a packed file given its source's own time is still used.
bool not_older(const timespec& a, const timespec& b) {
  return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

bool name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

// Parts of plain characters, none empty or hidden ("." and ".." are hidden too); a last empty part
// (a trailing "/") stands for the folder's index.
bool valid_name(std::string_view name) {
  if (name.size() > 1024) return false;
  // "a/b/" gives "a" and "b", then start is 4, the size, and the loop ends, so the trailing "/"
  // passes. "a//b" gives an empty part at 2 and fails. An empty name skips the loop and passes.
  for (std::size_t start = 0; start < name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part.front() == '.') return false;
    for (const char c : part)
      if (!name_char(c)) return false;
    start = end + 1;
  }
  return true;
}

// The resolved path of `path` when it is a regular file inside `root` reached through no hidden
// name, with its stat; nothing otherwise.
std::optional<std::string> inside(const std::string& root, const std::string& path, struct stat& st) {
  // realpath follows every link and fails when nothing is there, so the tests below judge where
  // the file really is, not how it was asked for.
  const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  const std::string_view resolved(real.get());
  // The "/" test keeps siblings out: with the root "/srv/web", "/srv/web2/a" starts with the root
  // but has "2" at that place. The length test goes first, so that the index is in range and
  // `below` has a first character.
  if (resolved.size() <= root.size() + 1 || !resolved.starts_with(root) || resolved[root.size()] != '/')
    return std::nullopt;
  const std::string_view below = resolved.substr(root.size() + 1);
  if (below.front() == '.' || below.find("/.") != std::string_view::npos) return std::nullopt;
  if (::stat(real.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return std::string(resolved);
}

std::string extension_of(std::string_view name) {
  const auto slash = name.rfind('/');
  const auto dot = name.rfind('.');
  // A dot in a folder's name starts no extension: in "v1.2/readme" the last dot comes before the
  // last slash.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(name.substr(dot + 1));
  // Setting this bit lowers ASCII letters and leaves digits alone, so "PNG" finds "png".
  for (char& c : ext) c = static_cast<char>(c | 0x20);
  return ext;
}

struct TypeOfExtension {
  std::string_view extension;
  std::string_view type;
  bool compressible;
};

constexpr std::array kTypes{
    TypeOfExtension{"html", "text/html; charset=utf-8", true},
    TypeOfExtension{"js", "text/javascript; charset=utf-8", true},
    TypeOfExtension{"mjs", "text/javascript; charset=utf-8", true},
    TypeOfExtension{"wasm", "application/wasm", true},
    TypeOfExtension{"data", "application/octet-stream", true},
    TypeOfExtension{"json", "application/json", true},
    TypeOfExtension{"webmanifest", "application/manifest+json", true},
    TypeOfExtension{"css", "text/css; charset=utf-8", true},
    TypeOfExtension{"txt", "text/plain; charset=utf-8", true},
    TypeOfExtension{"svg", "image/svg+xml", true},
    TypeOfExtension{"ico", "image/x-icon", true},
    TypeOfExtension{"png", "image/png", false},
    TypeOfExtension{"jpg", "image/jpeg", false},
    TypeOfExtension{"jpeg", "image/jpeg", false},
    TypeOfExtension{"webp", "image/webp", false},
    TypeOfExtension{"ogg", "audio/ogg", false},
};
// Marked compressible because get() drops a gzip form that comes out no smaller.
constexpr TypeOfExtension kUnknownType{"", "application/octet-stream", true};

const TypeOfExtension& type_of(std::string_view name) {
  const std::string ext = extension_of(name);
  for (const auto& t : kTypes)
    if (t.extension == ext) return t;
  return kUnknownType;
}

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The whole of the file at `path` and its stamp, read through one descriptor so the two agree.
std::string read_file_bytes(const std::string& path, Stamp& stamp) {
  // The path is already resolved, so a symbolic link as its last part was put there since;
  // O_NOFOLLOW makes the open fail then.
  const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
  if (file.fd < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) throw std::runtime_error("cannot read " + path);
  if (static_cast<std::uintmax_t>(st.st_size) > WebFiles::kMaxFileSize)
    throw std::runtime_error("web file over 64 MiB, not served: " + path);
  stamp = stamp_of(st);
  std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
  // A read may return less than asked, so it goes on from `done`. An end of file before the size
  // from fstat means the file shrank, and throwing keeps a partial body out of the cache.
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("cannot read " + path);
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

Reply not_found() { return {404, "not found\n"}; }

}  // namespace

struct WebFiles::Stored {
  Stamp stamp;  // of the file the bytes come from
  std::shared_ptr<const std::string> bytes;
  std::string etag;
};

struct WebFiles::Slot {
  std::mutex mutex;
  std::shared_ptr<const Stored> stored;
};

WebFiles::WebFiles(const std::filesystem::path& root) {
  std::error_code ec;
  // With the error code, a missing or unreadable path gives false instead of a filesystem_error,
  // so it ends in the same exception as a plain file.
  if (!std::filesystem::is_directory(root, ec))
    throw std::invalid_argument("--web expects a folder, got " + root.string());
  // inside() compares this as a text prefix of realpath's results, so it must have its links
  // resolved as well.
  root_ = std::filesystem::canonical(root).string();
}

WebFiles::~WebFiles() = default;

std::shared_ptr<const WebFiles::Stored> WebFiles::load(const std::string& file, const struct stat& seen,
                                                       bool make_gzip) {
  std::shared_ptr<Slot> slot;
  {
    std::lock_guard lock(mutex_);
    // The plain and gzipped forms of a file need separate slots; the suffix begins with a newline,
    // which no requested name may contain.
    auto& s = slots_[make_gzip ? file + "\n(gzip)" : file];
    if (!s) s = std::make_shared<Slot>();
    slot = s;
  }
  // Held through the read and the gzip, so requests that miss together do the work once, while
  // those for other slots go on. When the read throws, the slot keeps what it had.
  std::lock_guard lock(slot->mutex);
  if (slot->stored && stamp_of(seen) == slot->stored->stamp) return slot->stored;
  Stamp stamp;
  std::string bytes = read_file_bytes(file, stamp);
  if (make_gzip) bytes = gzip(bytes);
  auto stored = std::make_shared<Stored>();
  // The stamp of the descriptor that was read, not `seen`: if the file was replaced in between,
  // the next request's stat still matches these bytes.
  stored->stamp = stamp;
  // Taken after the gzip, so the tag belongs to the bytes sent.
  stored->etag = etag_of(bytes);
  stored->bytes = std::make_shared<const std::string>(std::move(bytes));
  slot->stored = stored;
  return stored;
}

Reply WebFiles::get(std::string_view name, std::string_view accept_encoding, std::string_view if_none_match) {
  if (!valid_name(name)) return not_found();
  const std::string wanted = name.empty() || name.ends_with('/') ? std::string(name) + "index.html" : std::string(name);
  struct stat st {};
  const std::optional<std::string> file = inside(root_, root_ + "/" + wanted, st);
  if (!file) return not_found();
  // Judged by the requested name, so "app.js" keeps its script type when the bytes come from
  // "app.js.br".
  const TypeOfExtension& type = type_of(wanted);

  std::shared_ptr<const Stored> chosen;
  std::string_view coding;
  // Tried in order of preference. For a client that takes both, with only "app.js.gz" on disk,
  // "br" finds nothing and the second round uses the gzip file.
  for (const std::string_view c : {std::string_view("br"), std::string_view("gzip")}) {
    if (!accepts_coding(accept_encoding, c)) continue;
    struct stat packed {};
    // Looked for beside the resolved file, and put through inside() again because the packed file
    // may itself be a link that leads out.
    const auto made = inside(root_, *file + (c == "br" ? ".br" : ".gz"), packed);
    if (made && not_older(packed.st_mtim, st.st_mtim)) {
      chosen = load(*made, packed, false);
    } else if (c == "gzip" && type.compressible) {
      // The result stays in its slot even when it is dropped below, so later requests for the
      // unchanged file do not compress it again.
      chosen = load(*file, st, true);
      // Some files do not shrink; those go out as they are.
      if (chosen->bytes->size() >= static_cast<std::size_t>(st.st_size)) chosen = nullptr;
    }
    if (chosen) {
      coding = c;
      break;
    }
  }
  if (!chosen) chosen = load(*file, st, false);

  Reply reply;
  reply.headers = {{"ETag", chosen->etag},
                   {"Cache-Control", "no-cache"},
                   {"Vary", "Accept-Encoding"},
                   {"X-Content-Type-Options", "nosniff"},
                   // The game's threads share memory, which a page gets only when isolated from
                   // other origins; the services it talks to are on its own origin.
                   {"Cross-Origin-Opener-Policy", "same-origin"},
                   {"Cross-Origin-Embedder-Policy", "require-corp"},
                   {"Cross-Origin-Resource-Policy", "same-origin"}};
  reply.content_type = type.type;
  // Tested after the headers are filled in, so a 304 carries the ETag and Vary of the form it
  // confirms, but no body.
  if (etag_matches(if_none_match, chosen->etag)) {
    reply.status = 304;
    return reply;
  }
  reply.shared_body = chosen->bytes;
  if (!coding.empty()) reply.headers.emplace_back("Content-Encoding", coding);
  return reply;
}

}  // namespace rcserver
