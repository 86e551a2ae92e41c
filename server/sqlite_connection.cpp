#include "server/sqlite_connection.hpp"

#include <cctype>

namespace rcserver {
namespace {

// SQLite numbers parameters ?1, ?2, …; the shared queries write them $1, $2, … as PostgreSQL does.
std::string to_sqlite_parameters(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  for (std::size_t i = 0; i < sql.size(); ++i) {
    // "$12" becomes "?12"; a "$" with no digit after it is kept.
    const bool numbered = sql[i] == '$' && i + 1 < sql.size() && std::isdigit(static_cast<unsigned char>(sql[i + 1]));
    out += numbered ? '?' : sql[i];
  }
  return out;
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
  // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
  // the same time.
  const int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still leave a handle, which holds the message and has to be closed.
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError("cannot open database " + path + ": " + message, false);
  }
  // Without extended codes a duplicate would arrive as plain SQLITE_CONSTRAINT, and fail could not
  // recognise it as a unique violation.
  sqlite3_extended_result_codes(db_, 1);
  // A locked database is waited for up to 10 seconds before a statement fails as busy.
  sqlite3_busy_timeout(db_, 10000);
  // Commits leave the log's copy into the database file to the WalCheckpointer.
  execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA wal_autocheckpoint=0;");
}

SqliteConnection::~SqliteConnection() {
  // Statements must be finalized first: sqlite3_close refuses a connection that still has some,
  // and members are destroyed only after this body.
  statements_.clear();
  sqlite3_close(db_);
}

void SqliteConnection::fail(int rc, std::string_view what) {
  const bool unique = rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY;
  throw DbError(std::string(what) + ": " + sqlite3_errmsg(db_), unique);
}

sqlite3_stmt* SqliteConnection::prepare(std::string_view sql) {
  if (const auto it = statements_.find(sql); it != statements_.end()) return it->second.get();
  const std::string text = to_sqlite_parameters(sql);
  sqlite3_stmt* stmt = nullptr;
  const int rc =
      sqlite3_prepare_v3(db_, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(rc, "prepare");
  statements_.emplace(std::string(sql), stmt);
  return stmt;
}

std::vector<Row> SqliteConnection::query(std::string_view sql, const std::vector<Param>& params) {
  sqlite3_stmt* stmt = prepare(sql);
  // Binding is refused on a statement in mid-run, and old bindings would otherwise survive a
  // reset.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const Param& p = params[i];
    // SQLite counts parameters from 1, so params[0] fills $1.
    const int index = static_cast<int>(i) + 1;
    const int rc =
        p.is_blob ? sqlite3_bind_blob64(stmt, index, p.value.data(), p.value.size(), SQLITE_TRANSIENT)
                  : sqlite3_bind_text64(stmt, index, p.value.data(), p.value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) fail(rc, "bind");
  }
  std::vector<Row> rows;
  const int columns = sqlite3_column_count(stmt);
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      sqlite3_reset(stmt);
      fail(rc, "step");
    }
    Row row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      // The blob call comes before the size call, as it may convert the value: the integer 42
      // becomes the text "42" with size 2. NULL and empty values give a null pointer, hence an
      // empty string.
      const void* data = sqlite3_column_blob(stmt, c);
      const int size = sqlite3_column_bytes(stmt, c);
      row.emplace_back(data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                            : std::string());
    }
    rows.push_back(std::move(row));
  }
  // A cached statement left unreset could keep its read transaction open.
  sqlite3_reset(stmt);
  return rows;
}

void SqliteConnection::execute(std::string_view sql) {
  const std::string text(sql);
  char* error = nullptr;
  const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    throw DbError("execute: " + message, false);
  }
}

// Taking the write lock at the start keeps two writers from deadlocking on a lock upgrade.
void SqliteConnection::begin() { execute("BEGIN IMMEDIATE"); }

// SQLite allows one writer per file, so the write lock begin takes already excludes other writers.
void SqliteConnection::begin_exclusive() { execute("BEGIN IMMEDIATE"); }

}  // namespace rcserver
