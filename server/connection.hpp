// One connection to the server's database, SQLite or PostgreSQL, behind the same small surface,
// so every query is written once (with $1, $2, … parameters) and runs on both.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rcserver {

enum class Dialect { sqlite, postgresql };

// A failed statement. The message is for the server's own log, never for a reply.
class DbError : public std::runtime_error {
 public:
  DbError(const std::string& message, bool unique_violation, bool connection_lost = false)
      : std::runtime_error(message), unique_violation_(unique_violation), connection_lost_(connection_lost) {}
  bool unique_violation() const { return unique_violation_; }
  // The connection broke (a database restart, a network cut) and has been opened afresh, so the
  // statement may be tried again on it.
  bool connection_lost() const { return connection_lost_; }

 private:
  bool unique_violation_;
  bool connection_lost_;
};

// A statement parameter: text (which the database converts to the column's type) or raw bytes.
struct Param {
  Param(std::string_view v) : value(v) {}
  Param(const std::string& v) : value(v) {}
  Param(const char* v) : value(v) {}
  static Param blob(std::string_view bytes) {
    Param p(bytes);
    p.is_blob = true;
    return p;
  }
  std::string_view value;
  bool is_blob = false;
};

using Row = std::vector<std::string>;

class Connection {
 public:
  virtual ~Connection() = default;
  virtual Dialect dialect() const = 0;
  // Runs one statement as a prepared statement (prepared once per connection) and returns its
  // rows, every value as text (bytes for a blob column, empty for NULL).
  virtual std::vector<Row> query(std::string_view sql, const std::vector<Param>& params = {}) = 0;
  // Runs statements without parameters or results (schema changes, transaction control).
  virtual void execute(std::string_view sql) = 0;
  // Starts a write transaction.
  virtual void begin() = 0;
  // Starts a transaction that excludes every other writer, also in other server processes.
  virtual void begin_exclusive() = 0;
};

}  // namespace rcserver
