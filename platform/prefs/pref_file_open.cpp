// Opening the preference file: what is looked at before a connection that could write is
// opened, setting a damaged file aside, and making the connection with its table and statements.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/prefs/pref_db.hpp"
#include "platform/prefs/pref_file_maker.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/prefs/save_damage.hpp"
#include "platform/system/log.hpp"

namespace rc {

using prefs_detail::column_string;
using prefs_detail::DbHandle;
using prefs_detail::kBusyTimeoutMs;
using prefs_detail::Stmt;
using prefs_detail::StmtUse;

namespace {

// Marks a file as ours ("RCFP"), so a database of another program is never taken for one.
constexpr int kApplicationId = 0x52434650;
// Bumped when the table changes shape; a newer file is refused rather than misread.
constexpr int kFormatVersion = 1;
// Without a declared type the value column keeps each value's own storage class, which is
// the entry's kind.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;";

bool query_int(sqlite3* db, const char* sql, int& out) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return false;
  Stmt s(raw);
  if (sqlite3_step(raw) != SQLITE_ROW) return false;
  out = sqlite3_column_int(raw, 0);
  return true;
}

bool query_text(sqlite3* db, const char* sql, std::string& out) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return false;
  Stmt s(raw);
  if (sqlite3_step(raw) != SQLITE_ROW) return false;
  out = column_string(raw, 0);
  return true;
}

// The one table of ours: prefs(key TEXT primary key, value without a declared type). A typed
// value column would convert values and so lose their kinds.
bool prefs_table_has_our_shape(sqlite3* db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &raw, nullptr) !=
      SQLITE_OK)
    return false;
  Stmt s(raw);
  std::vector<std::array<std::string, 3>> columns;
  while (sqlite3_step(raw) == SQLITE_ROW)
    columns.push_back({column_string(raw, 0), column_string(raw, 1), column_string(raw, 2)});
  return columns.size() == 2 && columns[0] == std::array<std::string, 3>{"key", "TEXT", "1"} &&
         columns[1] == std::array<std::string, 3>{"value", "", "0"};
}

// Reads the first bytes ourselves, so a file that is not SQLite never reaches SQLite.
bool looks_like_sqlite_or_empty(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  static constexpr char kMagic[16] = "SQLite format 3";  // with its closing zero byte
  char head[sizeof kMagic] = {};
  in.read(head, sizeof head);
  const auto got = in.gcount();
  return got == 0 || (got == sizeof head && std::equal(head, head + sizeof head, kMagic));
}

enum class FileState { Fresh, Ours, Refused };

struct Inspection {
  FileState state;
  std::string why;       // for Refused
  bool damaged = false;  // Refused because SQLite found the file damaged
};

bool is_damage_code(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

Inspection inspect(sqlite3* db) {
  int app_id = 0, version = 0, objects = 0;
  if (!query_int(db, "PRAGMA application_id", app_id) || !query_int(db, "PRAGMA user_version", version) ||
      !query_int(db, "SELECT count(*) FROM sqlite_schema", objects))
    return {FileState::Refused, sqlite3_errmsg(db), is_damage_code(sqlite3_errcode(db))};
  if (app_id == 0 && version == 0 && objects == 0) return {FileState::Fresh, {}};
  if (app_id != kApplicationId)
    return {FileState::Refused, "an SQLite database of another program, not a preference file"};
  if (version != kFormatVersion)
    return {FileState::Refused, "preference file format " + std::to_string(version) + ", this build reads format " +
                                    std::to_string(kFormatVersion)};
  if (!prefs_table_has_our_shape(db)) return {FileState::Refused, "its prefs table is missing or has other columns"};
  return {FileState::Ours, {}};
}

// The file read as it lies, without its journal or WAL and without taking locks or making a
// -shm file: SQLite's immutable mode.
std::string immutable_uri(const std::string& path) {
  std::string uri = "file:";
  for (const char c : path) {
    // The characters a URI path would read otherwise.
    if (c == '?' || c == '#' || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

bool on_read_only_file_system(const std::string& path) {
  struct statvfs fs {};
  return ::statvfs(path.c_str(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

Inspection inspect_read_only(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) == 0 || ec) return {FileState::Fresh, {}};
  const std::string uri = immutable_uri(path);
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  DbHandle conn(raw);
  if (rc != SQLITE_OK) return {FileState::Refused, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc), is_damage_code(rc)};
  return inspect(conn.get());
}

// Neither the file nor a WAL beside it holds anything: nothing is stored there yet.
bool nothing_stored_at(const std::string& path) {
  for (const std::string& file : {path, path + "-wal"}) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec ? ec != std::errc::no_such_file_or_directory : size != 0) return false;
  }
  return true;
}

}  // namespace

std::string PrefSalvage::describe(const std::string& path) const {
  return "prefs: " + path + " was damaged (" + reason + "); its bytes are kept in " + aside + ", and " +
         std::to_string(recovered) + " of " + std::to_string(held) + " entries were recovered into a new file";
}

std::optional<PrefSalvage> PrefStore::salvage(const std::string& path, const std::string& reason, std::string& why) {
  namespace fs = std::filesystem;
  PrefSalvage out{reason, SaveDamage::set_aside(path, why)};
  if (out.aside.empty()) return std::nullopt;
  const std::string fresh = path + ".salvaging";
  const SalvagedEntries found = SaveDamage::read(path, fresh + "-read");
  std::error_code ec;
  for (const std::string& f : {fresh, fresh + "-wal", fresh + "-shm"}) fs::remove(f, ec);
  {
    std::unique_ptr<Db> db = make_db(fresh, nullptr, kBusyTimeoutMs, why);
    if (!db) return std::nullopt;
    sqlite3* conn = db->conn.get();
    bool ok = sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (auto it = found.entries.begin(); ok && it != found.entries.end(); ++it) {
      StmtUse q(db->upsert);
      ok = q.bind(1, it->first) && sqlite3_bind_value(q.get(), 2, it->second.get()) == SQLITE_OK &&
           q.step() == SQLITE_DONE;
    }
    if (ok) ok = sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
      why = "cannot write the recovered entries to " + fresh + ": " + sqlite3_errmsg(conn);
      return std::nullopt;
    }
    // Closing folds the new file's WAL into it: one whole file goes in place of the damaged one.
  }
  // The damaged file's WAL and index go first (their bytes are aside): left beside the new file,
  // the WAL would be replayed into it.
  for (const std::string& f : {path + "-wal", path + "-shm"}) fs::remove(f, ec);
  fs::rename(fresh, path, ec);
  if (ec) {
    why = "cannot put " + fresh + " in its place: " + ec.message();
    return std::nullopt;
  }
  if (const int dir = ::open(fs::absolute(path).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  out.recovered = int(found.entries.size());
  out.held = found.held;
  return out;
}

PrefStoreOpen PrefStore::open(const std::string& path, Log* log, NewFile new_file, DamagedFile damaged) {
  namespace fs = std::filesystem;
  auto refuse = [&](const std::string& why) {
    return PrefStoreOpen{nullptr, "prefs: cannot use " + path + ": " + why, {}};
  };

  const fs::path file(path);
  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return refuse("cannot make folder " + file.parent_path().string() + ": " + ec.message());
  }
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (fs::is_directory(status)) return refuse("it is a folder");
  // Opening a FIFO would wait for a writer forever, and a device is no save either.
  if (fs::exists(status) && !fs::is_regular_file(status)) return refuse("not a regular file");
  if (!looks_like_sqlite_or_empty(path)) return refuse("not an SQLite database, so not a preference file");
  // Opening for writing would roll back a hot journal or fold in a WAL of the other program
  // before any check of ours: a file of someone else is looked at read-only first.
  // A damaged file is found before any connection that could write is opened on it.
  std::string damage;
  if (const Inspection before = inspect_read_only(path); before.state == FileState::Refused) {
    if (!before.damaged) return refuse(before.why);
    damage = before.why;
  } else if (path != ":memory:" && !nothing_stored_at(path)) {
    damage = SaveDamage::find(path);
  }
  std::optional<PrefSalvage> salvaged;
  if (!damage.empty()) {
    if (damaged == DamagedFile::Refuse) return refuse("it is damaged: " + damage);
    std::string why;
    salvaged = salvage(path, damage, why);
    if (!salvaged) return refuse("it is damaged (" + damage + ") and could not be set aside: " + why);
  }

  if (new_file == NewFile::MadeBeside && path != ":memory:" && nothing_stored_at(path)) {
    // Made here, empty, so a folder that takes no new file is told now rather than by the worker.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return refuse("cannot make it: " + std::error_code(errno, std::generic_category()).message());
    ::close(fd);
    return PrefStoreOpen{std::make_unique<PrefStore>(OpenToken{}, std::make_unique<Making>(path, log)), {}, {}};
  }
  std::string why;
  std::unique_ptr<Db> db = make_db(path, log, kBusyTimeoutMs, why);
  if (!db) return refuse(why);
  return PrefStoreOpen{std::make_unique<PrefStore>(OpenToken{}, std::move(db)), {}, std::move(salvaged)};
}

std::unique_ptr<PrefStore::Db> PrefStore::make_db(const std::string& path, Log* log, int busy_ms, std::string& why) {
  namespace fs = std::filesystem;
  auto refuse = [&](std::string reason) {
    why = std::move(reason);
    return nullptr;
  };
  std::error_code ec;
  const bool had_wal = fs::exists(path + "-wal", ec);
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  DbHandle conn(raw);
  if (rc != SQLITE_OK) return refuse(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(conn.get(), busy_ms);

  // A WAL left by another program is its business: closing must not fold it into its file.
  const auto refuse_found = [&](const Inspection& found) {
    if (had_wal) sqlite3_db_config(conn.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return refuse(found.why);
  };
  Inspection found = inspect(conn.get());
  if (found.state == FileState::Refused && (sqlite3_errcode(conn.get()) & 0xff) == SQLITE_CANTOPEN &&
      on_read_only_file_system(path)) {
    // A read-only file system has no room for the WAL's index: the file is read as it lies, and
    // writes fail as on a read-only file (they wait, and the run names them at its end).
    raw = nullptr;
    sqlite3_open_v2(immutable_uri(path).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    conn.reset(raw);
    found = inspect(conn.get());
  }
  if (found.state == FileState::Refused) return refuse_found(found);

  // Before a new file gets its table, so the table goes into the WAL with the file's first
  // commit there instead of through a rollback journal of its own (a first start makes, syncs
  // and deletes one journal fewer). Also puts back WAL on a file someone switched to a rollback
  // journal with a tool. A read-only file cannot be switched and still serves reads.
  std::string mode;
  if (!query_text(conn.get(), "PRAGMA journal_mode = WAL", mode))
    return refuse("cannot switch it to a WAL journal: " + std::string(sqlite3_errmsg(conn.get())));
  // A store in memory (the engine's default when a run gives none) has no journal file at all.
  const bool in_memory = path == ":memory:" && mode == "memory";
  if (mode != "wal" && !in_memory && sqlite3_db_readonly(conn.get(), "main") != 1)
    return refuse("cannot switch it to a WAL journal, it keeps journal mode " + mode);
  if (sqlite3_exec(conn.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
    return refuse(sqlite3_errmsg(conn.get()));

  if (found.state == FileState::Fresh) {
    // One transaction, so a crash leaves either an empty file or a whole preference file.
    std::string schema = "BEGIN IMMEDIATE;";
    schema += kCreateTable;
    schema += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
    schema += "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";";
    schema += "COMMIT;";
    if (sqlite3_exec(conn.get(), schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::string reason = "cannot make the prefs table: " + std::string(sqlite3_errmsg(conn.get()));
      sqlite3_exec(conn.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      return refuse(std::move(reason));
    }
    found = inspect(conn.get());
    if (found.state != FileState::Ours) return refuse_found(found);
  }

  auto db = std::make_unique<Db>();
  db->conn = std::move(conn);
  db->path = path;
  db->log = log;
  const std::pair<Stmt*, const char*> statements[] = {
      {&db->select_value, "SELECT value FROM prefs WHERE key = ?1"},
      {&db->select_all, "SELECT key, value FROM prefs ORDER BY key"},
      {&db->upsert,
       "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&db->remove, "DELETE FROM prefs WHERE key = ?1"},
      {&db->remove_all, "DELETE FROM prefs"},
  };
  for (const auto& [stmt, sql] : statements) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db->conn.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
      return refuse(sqlite3_errmsg(db->conn.get()));
    stmt->reset(s);
  }
  return db;
}

}  // namespace rc
