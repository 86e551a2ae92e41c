#include "platform/prefs/pref_store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/prefs/save_damage.hpp"
#include "platform/prefs/sqlite_memory.hpp"
#include "platform/system/log.hpp"

namespace rc {

namespace {

// Marks a file as ours ("RCFP"), so a database of another program is never taken for one.
constexpr int kApplicationId = 0x52434650;
// Bumped when the table changes shape; a newer file is refused rather than misread.
constexpr int kFormatVersion = 1;
// Long enough to ride out `rcflight prefs delete` running beside the game, short enough
// that a stuck writer elsewhere costs the frame thread one hitch, not a freeze.
constexpr int kBusyTimeoutMs = 100;
// Making a new file beside the game keeps no one waiting: it can wait out another holder longer.
constexpr int kMakingBusyTimeoutMs = 10000;
// Without a declared type the value column keeps each value's own storage class, which is
// the entry's kind.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;";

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

// A write's own wait for another process's lock; reads keep the connection's usual one.
class WriteWait {
 public:
  WriteWait(sqlite3* db, int ms) : db_(db) { sqlite3_busy_timeout(db_, ms); }
  ~WriteWait() { sqlite3_busy_timeout(db_, kBusyTimeoutMs); }
  WriteWait(const WriteWait&) = delete;
  WriteWait& operator=(const WriteWait&) = delete;

 private:
  sqlite3* db_;
};

std::string column_string(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

std::optional<int> column_int(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 v = sqlite3_column_int64(s, column);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<std::string> column_text(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) != SQLITE_TEXT) return std::nullopt;
  return column_string(s, column);
}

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

std::string quoted(const std::string& key) { return "\"" + key + "\""; }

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

struct PrefStore::Db {
  DbHandle conn;  // first, so it is closed after the statements are finalized
  Stmt select_value;
  Stmt select_all;
  Stmt upsert;
  Stmt remove;
  Stmt remove_all;
  std::string path;
  Log* log = nullptr;

  void fail(const std::string& what) const {
    if (log) log->error("prefs: could not " + what + " " + path + ": " + sqlite3_errmsg(conn.get()));
  }

  // Steps select_value for key; on true the row is in q until q goes.
  bool find(StmtUse& q, const std::string& key) const {
    const int rc = q.bind(1, key) ? q.step() : SQLITE_ERROR;
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail("read " + quoted(key) + " from");
    return false;
  }
};

// A new file being made on a worker, and what the store holds meanwhile. The worker owns the
// connection until `done`; everything below the mutex is shared under it.
struct PrefStore::Making {
  Making(std::string file, Log* log_to) : path(std::move(file)), log(log_to), thread([this] { make(); }) {}

  // Makes the file, then writes into it what the store holds, again while writes came meanwhile.
  void make() {
    std::string why;
    std::unique_ptr<Db> file = make_db(path, nullptr, kMakingBusyTimeoutMs, why);
    std::unique_lock lock(mutex);
    if (!file) error = "prefs: cannot use " + path + ": " + why;
    for (std::uint64_t saved = 0; file && saved != changes;) {
      const std::uint64_t upto = changes;
      const std::map<std::string, PrefValue> now = entries;
      lock.unlock();
      const bool ok = save_all(*file, now, why);
      lock.lock();
      if (!ok) {
        error = "prefs: could not save the first entries to " + path + ": " + why;
        break;
      }
      saved = upto;
    }
    if (file) sqlite3_busy_timeout(file->conn.get(), kBusyTimeoutMs);
    db = std::move(file);
    done = true;
    made.notify_all();
  }

  // The new file gets exactly the entries held, in one transaction.
  static bool save_all(Db& file, const std::map<std::string, PrefValue>& held, std::string& why) {
    sqlite3* conn = file.conn.get();
    bool ok = sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) {
      StmtUse q(file.remove_all);
      ok = q.step() == SQLITE_DONE;
    }
    for (auto it = held.begin(); ok && it != held.end(); ++it) {
      StmtUse q(file.upsert);
      ok = q.bind(1, it->first) && std::visit([&](const auto& v) { return q.bind(2, v); }, it->second) &&
           q.step() == SQLITE_DONE;
    }
    if (ok) ok = sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
      why = sqlite3_errmsg(conn);
      sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
  }

  const std::string path;
  Log* const log;
  std::mutex mutex;
  std::condition_variable made;
  bool done = false;
  std::unique_ptr<Db> db;  // the file's, once made; null when making it failed
  std::string error;       // why making it or saving into it failed, for the store's thread to log
  std::map<std::string, PrefValue> entries;
  std::uint64_t changes = 0;  // writes held so far
  std::jthread thread;        // last: starts once everything above exists
};

const bool PrefStore::sqlite_memory_ = SqliteMemory::install();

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

PrefStore::PrefStore(OpenToken, std::unique_ptr<Db> db) : db_(std::move(db)), write_wait_ms_(kBusyTimeoutMs) {
  make_spare_changes();
}

PrefStore::PrefStore(OpenToken, std::unique_ptr<Making> making)
    : making_(std::move(making)), write_wait_ms_(kBusyTimeoutMs) {
  make_spare_changes();
}

PrefStore::~PrefStore() = default;

const std::string& PrefStore::path() const { return db_ ? db_->path : making_->path; }

void PrefStore::settle() { settled_ = true; }

void PrefStore::flush() {
  settle();
  // Changes a lock kept out get one more try now; those still refused wait for retry().
  if (on_file(true) && transactions_ == 0) save_unsaved(true);
}

bool PrefStore::on_file(bool wait) {
  if (db_) return true;
  {
    std::unique_lock lock(making_->mutex);
    if (wait) making_->made.wait(lock, [&] { return making_->done; });
    if (!making_->done) return false;
  }
  if (making_->thread.joinable()) making_->thread.join();
  if (!making_->error.empty()) {
    if (making_->log) making_->log->error(making_->error);
    making_->error.clear();
  }
  if (!making_->db) return false;
  db_ = std::move(making_->db);
  db_->log = making_->log;
  making_.reset();
  return true;
}

bool PrefStore::hold(const std::string& what, const std::function<void(std::map<std::string, PrefValue>&)>& change) {
  std::lock_guard lock(making_->mutex);
  change(making_->entries);
  ++making_->changes;
  if (!making_->done) return true;
  if (making_->log)
    making_->log->error("prefs: could not " + what + " " + making_->path + ": the file could not be made");
  return false;
}

const PrefStore::Change* PrefStore::unsaved(const std::string& key) const {
  const auto it = unsaved_.find(key);
  return it == unsaved_.end() ? nullptr : &it->second;
}

bool PrefStore::has_key(const std::string& key) {
  if (const Change* c = unsaved(key)) return c->has_value();
  if (unsaved_clear_) return false;
  if (!on_file(false)) {
    std::lock_guard lock(making_->mutex);
    return making_->entries.contains(key);
  }
  StmtUse q(db_->select_value);
  return db_->find(q, key);
}

int PrefStore::get_int(const std::string& key, int default_value) {
  if (const Change* c = unsaved(key)) {
    const int* value = *c ? std::get_if<int>(&**c) : nullptr;
    return value ? *value : default_value;
  }
  if (unsaved_clear_) return default_value;
  if (!on_file(false)) {
    std::lock_guard lock(making_->mutex);
    const auto it = making_->entries.find(key);
    const int* value = it == making_->entries.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : default_value;
  }
  StmtUse q(db_->select_value);
  return db_->find(q, key) ? column_int(q.get(), 0).value_or(default_value) : default_value;
}

std::string PrefStore::get_string(const std::string& key, const std::string& default_value) {
  if (const Change* c = unsaved(key)) {
    const std::string* value = *c ? std::get_if<std::string>(&**c) : nullptr;
    return value ? *value : default_value;
  }
  if (unsaved_clear_) return default_value;
  if (!on_file(false)) {
    std::lock_guard lock(making_->mutex);
    const auto it = making_->entries.find(key);
    const std::string* value = it == making_->entries.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : default_value;
  }
  StmtUse q(db_->select_value);
  return db_->find(q, key) ? column_text(q.get(), 0).value_or(default_value) : default_value;
}

bool PrefStore::saves_at_once() const { return transactions_ == 0 && unsaved_.empty() && !unsaved_clear_; }

// Outside a transaction, with nothing else unsaved, a write goes straight to the file: no copy
// of its key or value is made (the wallet saves during play without allocating).
template <class V>
bool PrefStore::set_value(const std::string& key, const V& value) {
  if (!saves_at_once()) return change(key, PrefValue(value));
  if (!on_file(settled_))
    return hold("save " + quoted(key) + " to", [&](auto& held) { held.insert_or_assign(key, value); });
  {
    const WriteWait wait(db_->conn.get(), write_wait_ms_);
    StmtUse q(db_->upsert);
    if (q.bind(1, key) && q.bind(2, value) && q.step() == SQLITE_DONE) {
      if (trace_) traced("save " + quoted(key) + " to");
      return true;
    }
  }
  return keep_unsaved(key, PrefValue(value), "save " + quoted(key) + " to");
}

bool PrefStore::set_int(const std::string& key, int value) { return set_value(key, value); }

bool PrefStore::set_string(const std::string& key, const std::string& value) { return set_value(key, value); }

bool PrefStore::delete_key(const std::string& key) {
  if (!saves_at_once()) return change(key, std::nullopt);
  if (!on_file(settled_)) return hold("delete " + quoted(key) + " from", [&](auto& held) { held.erase(key); });
  {
    const WriteWait wait(db_->conn.get(), write_wait_ms_);
    StmtUse q(db_->remove);
    if (q.bind(1, key) && q.step() == SQLITE_DONE) {
      if (trace_) traced("delete " + quoted(key) + " from");
      return true;
    }
  }
  return keep_unsaved(key, std::nullopt, "delete " + quoted(key) + " from");
}

bool PrefStore::delete_all() {
  forget_unsaved();
  unsaved_clear_ = true;
  return transactions_ > 0 || save_unsaved();
}

bool PrefStore::keep_unsaved(const std::string& key, Change value, const std::string& what) {
  last_failure_ = sqlite3_errmsg(db_->conn.get());
  db_->fail(what);
  keep_change(key, std::move(value));
  return false;
}

void PrefStore::make_spare_changes() {
  std::map<std::string, Change> made;
  for (int i = 0; i < kSpareChanges; ++i) {
    std::string key;
    key.reserve(kSpareKeyLength);
    key = std::to_string(i);
    made.emplace(std::move(key), std::nullopt);
  }
  spare_.reserve(kSpareChanges);
  while (!made.empty()) spare_.push_back(made.extract(made.begin()));
}

void PrefStore::keep_change(const std::string& key, Change value) {
  if (const auto it = unsaved_.find(key); it != unsaved_.end()) {
    it->second = std::move(value);
  } else if (spare_.empty()) {
    unsaved_.emplace(key, std::move(value));
  } else {
    auto node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = key;
    node.mapped() = std::move(value);
    unsaved_.insert(std::move(node));
  }
}

void PrefStore::forget_unsaved() {
  while (!unsaved_.empty()) spare_.push_back(unsaved_.extract(unsaved_.begin()));
}

bool PrefStore::change(const std::string& key, Change value) {
  keep_change(key, std::move(value));
  return transactions_ > 0 || save_unsaved();
}

void PrefStore::end_transaction(bool& ok) {
  if (--transactions_ == 0) ok = save_unsaved();
}

namespace {

// "save "key" to", or for several changes "save "a", "b" and "c" to", as the log names them.
std::string describe_changes(const std::map<std::string, std::optional<PrefValue>>& changes, bool clear) {
  if (clear && changes.empty()) return "delete the entries of";
  if (!clear && changes.size() == 1) {
    const auto& [key, value] = *changes.begin();
    return value ? "save " + quoted(key) + " to" : "delete " + quoted(key) + " from";
  }
  std::vector<std::string> names;
  if (clear) names.push_back("the deletion of every entry");
  for (const auto& change : changes) names.push_back(quoted(change.first));
  std::string out = "save ";
  for (std::size_t i = 0; i < names.size(); ++i)
    out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return out + " to";
}

}  // namespace

bool PrefStore::save_unsaved(bool quiet) {
  if (unsaved_.empty() && !unsaved_clear_) return true;
  if (!on_file(settled_)) {
    const bool held = hold(describe_changes(unsaved_, unsaved_clear_), [&](auto& entries) {
      if (unsaved_clear_) entries.clear();
      for (const auto& [key, value] : unsaved_) {
        if (value)
          entries.insert_or_assign(key, *value);
        else
          entries.erase(key);
      }
    });
    forget_unsaved();
    unsaved_clear_ = false;
    return held;
  }
  sqlite3* conn = db_->conn.get();
  const WriteWait wait(conn, write_wait_ms_);
  // One change is its own transaction as it stands; several go in one.
  const bool several = unsaved_.size() + (unsaved_clear_ ? 1 : 0) > 1;
  bool ok = !several || sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok && unsaved_clear_) {
    StmtUse q(db_->remove_all);
    ok = q.step() == SQLITE_DONE;
  }
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
    if (it->second) {
      StmtUse q(db_->upsert);
      ok = q.bind(1, it->first) && std::visit([&](const auto& v) { return q.bind(2, v); }, *it->second) &&
           q.step() == SQLITE_DONE;
    } else {
      StmtUse q(db_->remove);
      ok = q.bind(1, it->first) && q.step() == SQLITE_DONE;
    }
  }
  if (ok && several) ok = sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    // Kept: reads go on seeing the changes, and the next write or retry() saves them with its own.
    last_failure_ = sqlite3_errmsg(conn);
    if (!quiet) db_->fail(describe_changes(unsaved_, unsaved_clear_));
    if (several && !sqlite3_get_autocommit(conn)) sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  if (trace_) traced(describe_changes(unsaved_, unsaved_clear_));
  if (!last_failure_.empty() && db_->log) db_->log->info("prefs: the changes that waited are saved to " + db_->path);
  last_failure_.clear();
  forget_unsaved();
  unsaved_clear_ = false;
  return true;
}

void PrefStore::traced(const std::string& what) const {
  // "save "a" and "b" to" reads "saved "a" and "b"".
  const std::size_t verb = what.find(' '), tail = what.rfind(' ');
  if (db_->log && verb != std::string::npos && tail > verb)
    db_->log->info("prefs: saved " + what.substr(verb + 1, tail - verb - 1) +
                   (what.starts_with("delete") ? " (deleted)" : ""));
}

void PrefStore::retry() {
  if (unsaved_.empty() && !unsaved_clear_) return;
  if (transactions_ > 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now < next_retry_) return;
  // A few tries a second: each costs a lock attempt, not a wait.
  next_retry_ = now + std::chrono::milliseconds(50);
  save_unsaved(true);
}

std::string PrefStore::save_before_exit(int ms) {
  std::vector<std::string> keys;
  if (on_file(true)) {
    const int usual = std::exchange(write_wait_ms_, ms);
    save_unsaved(true);
    write_wait_ms_ = usual;
    if (unsaved_clear_) keys.push_back("the deletion of every entry");
    for (const auto& change : unsaved_) keys.push_back(quoted(change.first));
  } else if (making_) {
    // The file could not be made: nothing of this run is in it.
    std::lock_guard lock(making_->mutex);
    if (making_->changes > 0) {
      for (const auto& entry : making_->entries) keys.push_back(quoted(entry.first));
      last_failure_ = "the file could not be made";
    }
  }
  if (keys.empty()) return {};
  std::string line = "prefs: changes not saved to " + path() + " (" + last_failure_ + "): ";
  for (std::size_t i = 0; i < keys.size(); ++i) line += (i ? ", " : "") + keys[i];
  return line;
}

std::vector<PrefEntry> PrefStore::entries() {
  std::map<std::string, PrefEntry> found;
  const auto add = [&found](const std::string& key, const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value))
      found.insert_or_assign(key, PrefEntry{key, PrefKind::Int, std::to_string(*i)});
    else
      found.insert_or_assign(key, PrefEntry{key, PrefKind::Text, std::get<std::string>(value)});
  };
  // What the file holds, unless every entry was deleted since.
  if (!unsaved_clear_ && !on_file(false)) {
    std::lock_guard lock(making_->mutex);
    for (const auto& [key, value] : making_->entries) add(key, value);
  } else if (!unsaved_clear_) {
    StmtUse q(db_->select_all);
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) {
      std::string key = column_string(q.get(), 0);
      if (auto i = column_int(q.get(), 1))
        add(key, *i);
      else if (auto t = column_text(q.get(), 1))
        add(key, std::move(*t));
    }
    if (rc != SQLITE_DONE) db_->fail("list the entries of");
  }
  for (const auto& [key, value] : unsaved_) {
    if (value)
      add(key, *value);
    else
      found.erase(key);
  }
  std::vector<PrefEntry> out;
  out.reserve(found.size());
  for (auto& [key, entry] : found) out.push_back(std::move(entry));
  return out;
}

PrefTransaction::PrefTransaction(PrefStore& store) : store_(&store) { ++store.transactions_; }

PrefTransaction::~PrefTransaction() { commit(); }

PrefTransaction::PrefTransaction(PrefTransaction&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}

PrefTransaction& PrefTransaction::operator=(PrefTransaction&& other) noexcept {
  if (this != &other) {
    commit();
    store_ = std::exchange(other.store_, nullptr);
  }
  return *this;
}

bool PrefTransaction::commit() {
  bool ok = true;
  if (PrefStore* store = std::exchange(store_, nullptr)) store->end_transaction(ok);
  return ok;
}

}  // namespace rc
