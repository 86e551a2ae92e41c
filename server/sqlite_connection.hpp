// A connection to a SQLite file in WAL mode with full sync, so a committed write survives a crash.
#pragma once

#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

#include "server/connection.hpp"

namespace rcserver {

class SqliteConnection : public Connection {
 public:
  explicit SqliteConnection(const std::string& path);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  Dialect dialect() const override { return Dialect::sqlite; }
  std::vector<Row> query(std::string_view sql, const std::vector<Param>& params = {}) override;
  void execute(std::string_view sql) override;
  void begin() override;
  void begin_exclusive() override;

 private:
  sqlite3_stmt* prepare(std::string_view sql);
  [[noreturn]] void fail(int rc, std::string_view what);

  struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
  };
  sqlite3* db_ = nullptr;
  std::map<std::string, std::unique_ptr<sqlite3_stmt, StatementDeleter>, std::less<>> statements_;
};

}  // namespace rcserver
