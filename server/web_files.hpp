// The web build's files, served from one folder beside the game's services: each with its content
// type, compressed when the browser takes it (a ".br" or ".gz" file beside it, made at build time
// and not older than it, or else gzip made here once and kept), with an ETag for the browser's
// cache. The build's names carry no content hash, so every file is revalidated ("no-cache"): a
// reload costs a 304 per file, and the page never mixes a new script with an old module.
// Only regular files inside the folder are served: a name with a part that is empty, begins with
// "." or holds anything but letters, digits, "-", "_" and ".", and a symbolic link that leads out
// of the folder or to a hidden file, get 404.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "server/reply.hpp"

namespace rcserver {

class WebFiles {
 public:
  // Larger files are refused (500, with the name on standard error) rather than held in memory.
  static constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{64} << 20;

  // Throws std::invalid_argument when `root` is not a folder.
  explicit WebFiles(const std::filesystem::path& root);
  ~WebFiles();
  WebFiles(const WebFiles&) = delete;
  WebFiles& operator=(const WebFiles&) = delete;

  // The reply for `name`, the path below the folder ("" or a name ending in "/": that folder's
  // index.html), given the request's Accept-Encoding and If-None-Match.
  Reply get(std::string_view name, std::string_view accept_encoding, std::string_view if_none_match);

 private:
  struct Stored;
  struct Slot;
  // The bytes of `file` (gzipped when `make_gzip`), read again only when `seen`, its stat just
  // taken, tells that it changed since.
  std::shared_ptr<const Stored> load(const std::string& file, const struct stat& seen, bool make_gzip);

  std::string root_;  // resolved, without a trailing "/"
  std::mutex mutex_;  // guards slots_; each slot has its own for the reading and compressing
  std::map<std::string, std::shared_ptr<Slot>> slots_;
};

}  // namespace rcserver
