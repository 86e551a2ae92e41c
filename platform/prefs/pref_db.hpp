#pragma once
// The preference file's SQLite connection as the store and the worker that makes a new file
// share it: the handles, a kept statement's use, and the connection with its statements. Only
// the prefs folder includes it.
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/pref_store.hpp"
#include "platform/system/log.hpp"

namespace rc {

namespace prefs_detail {

// Long enough to ride out `rcflight prefs delete` running beside the game, short enough
// that a stuck writer elsewhere costs the frame thread one hitch, not a freeze.
inline constexpr int kBusyTimeoutMs = 100;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStmt {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbHandle = std::unique_ptr<sqlite3, CloseDb>;
using Stmt = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

// Leaves a kept statement ready for its next use and drops the pointers bound into it.
class StmtUse {
 public:
  explicit StmtUse(const Stmt& s) : s_(s.get()) {}
  ~StmtUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;

  bool bind(int index, const std::string& text) {
    return sqlite3_bind_text64(s_, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
  }
  bool bind(int index, int value) { return sqlite3_bind_int(s_, index, value) == SQLITE_OK; }
  int step() { return sqlite3_step(s_); }
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_;
};

inline std::string column_string(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

inline std::optional<int> column_int(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 v = sqlite3_column_int64(s, column);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}

inline std::optional<std::string> column_text(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) != SQLITE_TEXT) return std::nullopt;
  return column_string(s, column);
}

inline std::string quoted(const std::string& key) { return "\"" + key + "\""; }

}  // namespace prefs_detail

struct PrefStore::Db {
  prefs_detail::DbHandle conn;  // first, so it is closed after the statements are finalized
  prefs_detail::Stmt select_value;
  prefs_detail::Stmt select_all;
  prefs_detail::Stmt upsert;
  prefs_detail::Stmt remove;
  prefs_detail::Stmt remove_all;
  std::string path;
  Log* log = nullptr;

  void fail(const std::string& what) const {
    if (log) log->error("prefs: could not " + what + " " + path + ": " + sqlite3_errmsg(conn.get()));
  }

  // Steps select_value for key; on true the row is in q until q goes.
  bool find(prefs_detail::StmtUse& q, const std::string& key) const {
    const int rc = q.bind(1, key) ? q.step() : SQLITE_ERROR;
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail("read " + prefs_detail::quoted(key) + " from");
    return false;
  }
};

}  // namespace rc
