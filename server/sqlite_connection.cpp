#include "server/sqlite_connection.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

// Retries a locked database for up to 10 s, every 50 µs for the first 2 ms, then every ms: the
// locks waited for are held for well under a millisecond, and SQLite's own timeout sleeps 1, 2,
// 5, … 100 ms between tries, which a checkpoint waiting for readers felt as seconds.
int wait_while_busy(void*, int tries) {
  constexpr int kFine = 40;
  if (tries >= kFine + 10'000) return 0;
  usleep(tries < kFine ? 50 : 1000);
  return 1;
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path, std::int64_t wal_limit) {
  // SQLite counts the memory it holds under one process-wide mutex unless told otherwise before
  // its first use; nothing here reads the count, and every connection's reads would wait on it.
  static const bool counts_off = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
  (void)counts_off;
  // Readable by the server alone: the log and shared-memory files SQLite makes beside it take the
  // database file's permissions.
  if (const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
  const int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError("cannot open database " + path + ": " + message, false);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_handler(db_, wait_while_busy, nullptr);
  // Commits leave the log's copy into the database file to the WalCheckpointer.
  execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA wal_autocheckpoint=0;");
  // A log started again from its beginning is cut back to this size.
  if (wal_limit >= 0) execute("PRAGMA journal_size_limit=" + std::to_string(wal_limit));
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

void SqliteConnection::bound_log(std::int64_t wal_limit, std::mutex& checkpoints) {
  const std::int64_t page_size = std::stoll(query("PRAGMA page_size").front().front());
  log_threshold_pages_ = std::max<std::int64_t>(1, wal_limit / 2 / page_size);
  checkpoints_ = &checkpoints;
  sqlite3_wal_hook(
      db_,
      [](void* data, sqlite3* db, const char*, int pages) {
        auto* self = static_cast<SqliteConnection*>(data);
        if (pages > self->log_threshold_pages_) {
          // Waits for a copy running on the checkpoint thread, which would make this one fail.
          std::lock_guard lock(*self->checkpoints_);
          sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        }
        return SQLITE_OK;
      },
      this);
}

// Taking the write lock at the start keeps two writers from deadlocking on a lock upgrade.
void SqliteConnection::begin() { execute("BEGIN IMMEDIATE"); }

// SQLite allows one writer per file, so the write lock begin takes already excludes other writers.
void SqliteConnection::begin_exclusive() { execute("BEGIN IMMEDIATE"); }

}  // namespace rcserver
