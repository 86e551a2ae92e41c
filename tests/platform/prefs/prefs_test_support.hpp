#pragma once
// Snapshots of a temporary folder and a raw SQLite handle, for tests that look at the file from outside.
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/temp_dir.hpp"

namespace rc::test {

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file's bytes by name; an SQLite -shm file is only a scratch index, so it counts by name.
inline std::map<std::string, std::string> snapshot(const TempDir& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    out[name] = name.ends_with("-shm") ? "" : read_bytes(e.path().string());
  }
  return out;
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The transactions committed into the WAL beside `db` since it was last reset: its frames that
// carry the current salts and end a commit. The count of an action's commits is told by two calls.
inline int wal_commits(const std::string& db) {
  const std::string wal = read_bytes(db + "-wal");
  const auto u32 = [&](std::size_t at) {
    return std::uint32_t(std::uint8_t(wal[at])) << 24 | std::uint32_t(std::uint8_t(wal[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(wal[at + 2])) << 8 | std::uint32_t(std::uint8_t(wal[at + 3]));
  };
  if (wal.size() < 32) return 0;
  const std::size_t frame = 24 + u32(8);
  int commits = 0;
  for (std::size_t at = 32; at + frame <= wal.size(); at += frame) {
    if (u32(at + 8) != u32(16) || u32(at + 12) != u32(20)) break;
    commits += u32(at + 4) != 0;
  }
  return commits;
}

// A connection of "another program", to build or inspect files behind the store's back.
class RawDb {
 public:
  explicit RawDb(const std::string& path) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open(path.c_str(), &raw);
    db_.reset(raw);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot open " + path);
  }
  // Closing then leaves the WAL as a crash would, not folded into the main file.
  void keep_wal_on_close() { sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }
  // Throws with SQLite's message, so a broken fixture fails loudly.
  void exec(const std::string& sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
      std::string text = msg ? msg : "?";
      sqlite3_free(msg);
      throw std::runtime_error(sql + ": " + text);
    }
  }
  std::string text(const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_.get()));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> s(raw, &sqlite3_finalize);
    if (sqlite3_step(raw) != SQLITE_ROW) return {};
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    return t ? t : "";
  }

 private:
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
  };
  std::unique_ptr<sqlite3, Close> db_;
};

}  // namespace rc::test
