// A connection to a SQLite file in WAL mode with full sync, so a committed write survives a crash.
// A new file is made readable by its owner alone (0600).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/connection.hpp"

namespace rcserver {

class SqliteConnection : public Connection {
 public:
  // `wal_limit`: the size in bytes the log file is cut back to when it starts again; -1 leaves it.
  explicit SqliteConnection(const std::string& path, std::int64_t wal_limit = -1);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  Dialect dialect() const override { return Dialect::sqlite; }
  std::vector<Row> query(std::string_view sql, const std::vector<Param>& params = {}) override;
  void execute(std::string_view sql) override;
  void begin() override;
  void begin_exclusive() override;
  // After a commit on this connection that leaves the write-ahead log over half of `wal_limit`
  // bytes, copies the log and starts it again (a RESTART checkpoint, which waits for readers of old
  // pages) before the commit returns. Under steady reads a checkpoint that never waits cannot start the log
  // again, and it grows without end; the writes behind this one wait for the copy instead.
  // `checkpoints` is held by every checkpoint of the process's connections to this file.
  void bound_log(std::int64_t wal_limit, std::mutex& checkpoints);

 private:
  sqlite3_stmt* prepare(std::string_view sql);
  [[noreturn]] void fail(int rc, std::string_view what);

  struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  sqlite3* db_ = nullptr;
  std::int64_t log_threshold_pages_ = 0;
  std::mutex* checkpoints_ = nullptr;
  std::map<std::string, std::unique_ptr<sqlite3_stmt, StatementDeleter>, std::less<>> statements_;
};

}  // namespace rcserver
