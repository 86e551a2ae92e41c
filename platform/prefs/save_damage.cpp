#include "platform/prefs/save_damage.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/prefs/pref_db.hpp"

namespace rc {

namespace {

using Conn = prefs_detail::DbHandle;
using Query = prefs_detail::Stmt;

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t be(const std::string& b, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = 0; i < width; ++i) v = v << 8 | std::uint8_t(b[at + std::size_t(i)]);
  return v;
}

std::uint32_t page_size_of(const std::string& file) {
  const std::uint32_t raw = be(file, 16, 2);
  return raw == 1 ? 65536 : raw;
}

bool wal_holds_frames(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path + "-wal", ec);
  return !ec && size > 32;
}

// Read-only and without the write lock: a damaged file is never written, not even by a checkpoint.
Conn open_read_only(const std::string& path) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  Conn conn(raw);
  if (conn) sqlite3_db_config(conn.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return conn;
}

bool is_damage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The entries of the prefs table's b-tree from its pages as they lie in the file: the table has
// no row ids, so each cell of its pages is an entry, and a page cut short still tells how many it
// held. A lost page (past the end, or not a b-tree page) counts as many as the average page that
// was read: a count, where pages are lost, becomes an estimate.
int entries_in_pages(const std::string& path, std::uint32_t root) {
  const std::string file = bytes_of(path);
  if (file.size() < 100) return 0;
  const std::uint32_t page = page_size_of(file);
  if (page < 512 || (page & (page - 1)) != 0) return 0;
  int cells = 0, leaves = 0, leaf_cells = 0, lost = 0;
  std::vector<bool> seen(file.size() / page + 2, false);
  std::vector<std::uint32_t> todo{root};
  if (root == 0) {
    // The schema is lost with its page: every index page of the file counts, which are the table's.
    todo.clear();
    for (std::uint32_t n = 2; n < seen.size(); ++n) {
      const std::size_t header = std::size_t(n - 1) * page;
      if (header + 8 <= file.size() && (file[header] == 0x0a || file[header] == 0x02))
        cells += int(be(file, header + 3, 2));
    }
  }
  while (!todo.empty()) {
    const std::uint32_t n = todo.back();
    todo.pop_back();
    const std::size_t at = std::size_t(n - 1) * page, header = n == 1 ? 100 : at;
    if (n == 0 || n >= seen.size() || header + 12 > file.size() || seen[n]) {
      ++lost;
      continue;
    }
    seen[n] = true;
    const std::uint8_t type = std::uint8_t(file[header]);
    if (type != 0x02 && type != 0x0a) {
      ++lost;
      continue;
    }
    const int count = int(be(file, header + 3, 2));
    cells += count;
    if (type == 0x0a) {
      ++leaves;
      leaf_cells += count;
      continue;
    }
    todo.push_back(be(file, header + 8, 4));
    for (int i = 0; i < count; ++i) {
      const std::size_t ptr = header + 12 + std::size_t(i) * 2;
      if (ptr + 2 > file.size()) break;
      const std::size_t cell = at + be(file, ptr, 2);
      if (cell + 4 <= file.size()) todo.push_back(be(file, cell, 4));
    }
  }
  return cells + lost * std::max(1, leaves ? leaf_cells / leaves : 1);
}

std::string utc_stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Writes a new file with `bytes`, refusing to replace one, and syncs it.
bool write_new_synced(const std::string& path, const std::string& bytes, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    why = "cannot make " + path + ": " + std::error_code(errno, std::generic_category()).message();
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += std::size_t(n);
  }
  const bool ok = done == bytes.size() && ::fsync(fd) == 0;
  if (!ok) why = "cannot write " + path + ": " + std::error_code(errno, std::generic_category()).message();
  ::close(fd);
  return ok;
}

}  // namespace

std::string SaveDamage::find(const std::string& path) {
  const std::string head = bytes_of(path).substr(0, 100);
  if (head.size() == 100 && be(head, 24, 4) == be(head, 92, 4) && !wal_holds_frames(path)) {
    // The header's own page count, valid while it was written with the change counter beside it.
    const std::uint64_t expected = std::uint64_t(be(head, 28, 4)) * page_size_of(head);
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    if (!ec && size < expected)
      return "the file is cut short: " + std::to_string(size) + " of " + std::to_string(expected) + " bytes";
  }
  const Conn conn = open_read_only(path);
  if (!conn) return {};
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(conn.get(), "PRAGMA quick_check", -1, &raw, nullptr);
  const Query q(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(raw);
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    std::string first = text ? text : "";
    if (first == "ok") return {};
    // The first fault, on one line ("*** in database main ***" heads the list).
    if (const auto nl = first.find('\n'); first.starts_with("***") && nl != std::string::npos) first.erase(0, nl + 1);
    std::replace(first.begin(), first.end(), '\n', ' ');
    return first.empty() ? "SQLite's quick check failed" : first;
  }
  return is_damage(rc) ? sqlite3_errmsg(conn.get()) : std::string();
}

std::string SaveDamage::set_aside(const std::string& path, std::string& why) {
  const std::string stamp = path + ".damaged-" + utc_stamp();
  for (int n = 1; n < 100; ++n) {
    const std::string aside = n == 1 ? stamp : stamp + "-" + std::to_string(n);
    std::error_code ec;
    if (std::filesystem::exists(aside, ec) || ec) continue;
    if (!write_new_synced(aside, bytes_of(path), why)) return {};
    if (std::filesystem::exists(path + "-wal", ec) && !write_new_synced(aside + "-wal", bytes_of(path + "-wal"), why))
      return {};
    // The copies' names are in their folder for good.
    if (const int dir = ::open(std::filesystem::path(aside).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return aside;
  }
  why = "too many copies named " + stamp;
  return {};
}

SalvagedEntries SaveDamage::read(const std::string& damaged, const std::string& scratch) {
  SalvagedEntries out;
  std::string bytes = bytes_of(damaged);
  if (bytes.size() >= 100) {
    const std::uint32_t page = page_size_of(bytes);
    if (page >= 512) bytes.resize(bytes.size() / page * page);
  }
  std::string why;
  std::error_code ec;
  for (const std::string& f : {scratch, scratch + "-wal", scratch + "-shm"}) std::filesystem::remove(f, ec);
  if (!write_new_synced(scratch, bytes, why)) return out;
  if (std::filesystem::exists(damaged + "-wal", ec))
    write_new_synced(scratch + "-wal", bytes_of(damaged + "-wal"), why);
  struct Remove {
    const std::string& path;
    ~Remove() {
      std::error_code ec;
      for (const std::string& f : {path, path + "-wal", path + "-shm"}) std::filesystem::remove(f, ec);
    }
  } remove_scratch{scratch};
  const std::string& path = scratch;
  const Conn conn = open_read_only(path);
  // First: a damaged page met by a scan leaves the connection unable to read the schema.
  std::uint32_t root = 0;
  sqlite3_stmt* raw = nullptr;
  if (conn && sqlite3_prepare_v2(conn.get(), "SELECT rootpage FROM sqlite_schema WHERE name = 'prefs'", -1, &raw,
                                 nullptr) == SQLITE_OK) {
    const Query q(raw);
    if (sqlite3_step(raw) == SQLITE_ROW) root = std::uint32_t(sqlite3_column_int64(raw, 0));
  }
  // A scan stops at the first damaged page: the keys after it are read from the other end.
  const auto scan = [&](const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (!conn || sqlite3_prepare_v2(conn.get(), sql, -1, &raw, nullptr) != SQLITE_OK) return;
    const Query q(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
      if (sqlite3_column_type(raw, 0) != SQLITE_TEXT || sqlite3_column_type(raw, 1) == SQLITE_NULL) continue;
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
      std::string k(key, std::size_t(sqlite3_column_bytes(raw, 0)));
      if (!out.entries.contains(k))
        out.entries.emplace(std::move(k), ValueCopy(sqlite3_value_dup(sqlite3_column_value(raw, 1))));
    }
  };
  scan("SELECT key, value FROM prefs ORDER BY key");
  scan("SELECT key, value FROM prefs ORDER BY key DESC");
  std::erase_if(out.entries, [](const auto& e) { return !e.second; });
  out.held = std::max(int(out.entries.size()), entries_in_pages(damaged, root));
  return out;
}

}  // namespace rc
