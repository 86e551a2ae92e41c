// The store's reads, writes, transactions and retries. Opening a file is in pref_file_open.cpp,
// the worker that makes a new one in pref_file_maker.cpp, the connection they share in pref_db.hpp.
#include "platform/prefs/pref_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/prefs/pref_db.hpp"
#include "platform/prefs/pref_file_maker.hpp"
#include "platform/prefs/saved_file.hpp"
#include "platform/prefs/sqlite_memory.hpp"
#include "platform/system/log.hpp"

namespace rc {

using prefs_detail::column_int;
using prefs_detail::column_string;
using prefs_detail::column_text;
using prefs_detail::kBusyTimeoutMs;
using prefs_detail::quoted;
using prefs_detail::StmtUse;

namespace {

// A write's own wait for another process's lock; reads keep the connection's usual one.
class WriteWait {
 public:
  // The busy timeout belongs to the whole connection, so a write's wait would leak into later
  // reads; the destructor puts the usual one back on each way out, early returns included.
  WriteWait(sqlite3* db, int ms) : db_(db) { sqlite3_busy_timeout(db_, ms); }
  ~WriteWait() { sqlite3_busy_timeout(db_, kBusyTimeoutMs); }
  WriteWait(const WriteWait&) = delete;
  WriteWait& operator=(const WriteWait&) = delete;

 private:
  sqlite3* db_;
};

}  // namespace

// SQLite accepts a new allocator only before the library is initialised, hence a static
// initialiser rather than a call made when a store is opened.
const bool PrefStore::sqlite_memory_ = SqliteMemory::install();

// One of db_ and making_ is set, not both: this constructor starts on the file, the next one on
// the worker's state, and on_file() moves from the second to the first. Neither argument may be
// null.
PrefStore::PrefStore(OpenToken, std::unique_ptr<Db> db) : db_(std::move(db)), write_wait_ms_(kBusyTimeoutMs) {
  make_spare_changes();
}

PrefStore::PrefStore(OpenToken, std::unique_ptr<Making> making)
    : making_(std::move(making)), write_wait_ms_(kBusyTimeoutMs) {
  make_spare_changes();
}

PrefStore::~PrefStore() = default;

// The reference points into whichever object holds the path now, so one taken while the file is
// being made ends when on_file() adopts the file and releases making_.
const std::string& PrefStore::path() const { return db_ ? db_->path : making_->path; }

void PrefStore::settle() { settled_ = true; }

// While a transaction is open its changes stay held, since saving them here would split one player
// action; they go out when the outermost transaction ends.
void PrefStore::flush() {
  settle();
  // Changes a lock kept out get one more try now; those still refused wait for retry().
  if (on_file(true) && transactions_ == 0) save_unsaved(true);
}

bool PrefStore::on_file(bool wait) {
  if (db_) return true;
  {
    // The lock covers only the look at done. What follows reads error and db without it, which
    // relies on the worker leaving them alone once done is set.
    std::unique_lock lock(making_->mutex);
    if (wait) making_->made.wait(lock, [&] { return making_->done; });
    if (!making_->done) return false;
  }
  // After a failed making, making_ stays and this point is reached again on later calls, so
  // joinable() prevents a second join, and clearing the error below keeps it to one log line.
  if (making_->thread.joinable()) making_->thread.join();
  if (!making_->error.empty()) {
    if (making_->log) making_->log->error(making_->error);
    making_->error.clear();
  }
  if (!making_->db) return false;
  db_ = std::move(making_->db);
  db_->log = making_->log;
  making_.reset();
  saved_file_changed(db_->path);
  return true;
}

// The map is changed and the write counted before done is looked at, so entries has the change
// even when the answer is false. save_before_exit() uses the count to tell whether there is
// anything to report.
bool PrefStore::hold(const std::string& what, const std::function<void(std::map<std::string, PrefValue>&)>& change) {
  std::lock_guard lock(making_->mutex);
  change(making_->entries);
  ++making_->changes;
  if (!making_->done) return true;
  if (making_->log)
    making_->log->error("prefs: could not " + what + " " + making_->path + ": the file could not be made");
  return false;
}

// Two levels of empty: nullptr means no change waits for this key, while a pointer to an empty
// Change means a deletion waits. The pointer holds only until unsaved_ next loses or reuses that
// node.
const PrefStore::Change* PrefStore::unsaved(const std::string& key) const {
  const auto it = unsaved_.find(key);
  return it == unsaved_.end() ? nullptr : &it->second;
}

bool PrefStore::has_key(const std::string& key) {
  if (const Change* c = unsaved(key)) return c->has_value();
  // Must come after the look in unsaved_: delete_all() followed by a refused save of "a" leaves
  // unsaved_clear_ true and yet "a" exists. For other keys the rows still in the file no longer
  // count.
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
    // A waiting deletion and a waiting text both give null here, so both answer the default and
    // the older value in the file is not consulted.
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

// Going straight to the file past a waiting change would undo the newer write: with a=1 waiting
// and a=2 written directly, reads would still find 1 in unsaved_, and the next save would put 1
// back.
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
    // With no BEGIN in force the statement is its own transaction, so SQLITE_DONE means it is
    // already committed. The trace text is built only when tracing, to keep the usual save free of
    // string building.
    if (q.bind(1, key) && q.bind(2, value) && q.step() == SQLITE_DONE) {
      if (trace_) traced("save " + quoted(key) + " to");
      saved_file_changed(db_->path);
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
    // SQLITE_DONE does not tell whether a row was there, so deleting an absent key also answers
    // true.
    if (q.bind(1, key) && q.step() == SQLITE_DONE) {
      if (trace_) traced("delete " + quoted(key) + " from");
      saved_file_changed(db_->path);
      return true;
    }
  }
  return keep_unsaved(key, std::nullopt, "delete " + quoted(key) + " from");
}

// Waiting changes are older than the deletion and are dropped first; whatever enters unsaved_
// afterwards is newer. Setting a, deleting all, then setting b in one transaction leaves the flag
// and b alone.
bool PrefStore::delete_all() {
  forget_unsaved();
  unsaved_clear_ = true;
  return transactions_ > 0 || save_unsaved();
}

bool PrefStore::keep_unsaved(const std::string& key, Change value, const std::string& what) {
  // SQLite's message lasts only until the next call on the connection, so it is copied first;
  // save_before_exit() quotes it later.
  last_failure_ = sqlite3_errmsg(db_->conn.get());
  db_->fail(what);
  keep_change(key, std::move(value));
  return false;
}

void PrefStore::make_spare_changes() {
  // Map nodes can only be built inside a map, so a temporary one makes them and extract() takes
  // them out. The numbers serve as distinct keys; equal ones would yield a single node.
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
  // The latest change to a key wins, so setting and then deleting it leaves one entry, the
  // deletion.
  if (const auto it = unsaved_.find(key); it != unsaved_.end()) {
    it->second = std::move(value);
  } else if (spare_.empty()) {
    unsaved_.emplace(key, std::move(value));
  } else {
    // A node handle allows its key to be rewritten, which an entry inside a map does not, and
    // putting the node back needs no allocation.
    auto node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = key;
    node.mapped() = std::move(value);
    unsaved_.insert(std::move(node));
  }
}

// Nodes that came from the heap join the spares too: if 20 changes waited, 20 spares remain.
// unsaved_clear_ is not touched, so callers set it themselves.
void PrefStore::forget_unsaved() {
  while (!unsaved_.empty()) spare_.push_back(unsaved_.extract(unsaved_.begin()));
}

// Inside a transaction true means only that the change is held; whether it reached the file is
// answered by the outermost commit().
bool PrefStore::change(const std::string& key, Change value) {
  keep_change(key, std::move(value));
  return transactions_ > 0 || save_unsaved();
}

void PrefStore::end_transaction(bool& ok) {
  // An inner end, say from 2 to 1, leaves ok as the caller set it; only the step from 1 to 0 saves
  // and reports.
  if (--transactions_ == 0) ok = save_unsaved();
}

namespace {

// "save "key" to", or for several changes "save "a", "b" and "c" to", as the log names them.
std::string describe_changes(const std::map<std::string, std::optional<PrefValue>>& changes, bool clear) {
  // traced() cuts off the first and last word, so each form must begin with a one-word verb and
  // end with a one-word preposition.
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
    // One hold() call takes the mutex once for the whole batch, so another thread that locks it
    // finds all of these changes or none. The clearing comes first, as in the file.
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
  // IMMEDIATE takes the write lock at the start, so another process's lock is met here, before any
  // row is changed. The deletion of everything counts as one change: alone it needs no BEGIN, with
  // one key it does.
  bool ok = !several || sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  // Must run before the loop below, or it would delete the rows just written.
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
    // Some errors, such as a full disk, can make SQLite roll back by itself; autocommit is then on
    // again and a ROLLBACK would fail. It comes after the message is copied because it would
    // replace it.
    if (several && !sqlite3_get_autocommit(conn)) sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  // The description reads unsaved_, so it has to be made before forget_unsaved() empties the map.
  if (trace_) traced(describe_changes(unsaved_, unsaved_clear_));
  saved_file_changed(db_->path);
  if (!last_failure_.empty() && db_->log) db_->log->info("prefs: the changes that waited are saved to " + db_->path);
  last_failure_.clear();
  forget_unsaved();
  unsaved_clear_ = false;
  return true;
}

void PrefStore::traced(const std::string& what) const {
  // "save "a" and "b" to" reads "saved "a" and "b"".
  const std::size_t verb = what.find(' '), tail = what.rfind(' ');
  // Only the text between the first and last space is kept, so spaces inside a key do no harm:
  // delete "a" from becomes saved "a" (deleted).
  if (db_->log && verb != std::string::npos && tail > verb)
    db_->log->info("prefs: saved " + what.substr(verb + 1, tail - verb - 1) +
                   (what.starts_with("delete") ? " (deleted)" : ""));
}

void PrefStore::retry() {
  if (unsaved_.empty() && !unsaved_clear_) return;
  if (transactions_ > 0) return;
  const auto now = std::chrono::steady_clock::now();
  // The 50 ms step allows at most 20 tries a second, however often frames call this. The checks
  // above come first so that a frame with nothing waiting does not even read the clock.
  if (now < next_retry_) return;
  // A few tries a second: each costs a lock attempt, not a wait.
  next_retry_ = now + std::chrono::milliseconds(50);
  save_unsaved(true);
}

std::string PrefStore::save_before_exit(int ms) {
  std::vector<std::string> keys;
  if (on_file(true)) {
    // save_unsaved() takes its lock wait from the member, so the caller's limit is swapped in for
    // this one try and then put back.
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
  // With a and b kept out by another process's lock, the part after the path reads (database is
  // locked): "a", "b".
  std::string line = "prefs: changes not saved to " + path() + " (" + last_failure_ + "): ";
  for (std::size_t i = 0; i < keys.size(); ++i) line += (i ? ", " : "") + keys[i];
  return line;
}

std::vector<PrefEntry> PrefStore::entries() {
  // The map removes duplicates as waiting changes are laid over stored rows, and its order gives
  // the sorted result.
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
    // A failed listing is logged, but the rows read before the failure are still returned, merged
    // with the waiting changes.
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

// There is no way to cancel: leaving the scope early, even through an exception, saves what was
// changed so far. The result is lost here, so a caller who needs it calls commit().
PrefTransaction::~PrefTransaction() { commit(); }

// The open count stays as it is; the emptied source no longer ends anything when it is destroyed.
PrefTransaction::PrefTransaction(PrefTransaction&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}

PrefTransaction& PrefTransaction::operator=(PrefTransaction&& other) noexcept {
  if (this != &other) {
    // Assigning a new transaction of the same store over an open one does not save in between: the
    // new one has already raised the count to 2, so this lowers it to 1 and the earlier changes go
    // out with the later ones.
    commit();
    store_ = std::exchange(other.store_, nullptr);
  }
  return *this;
}

bool PrefTransaction::commit() {
  bool ok = true;
  // Emptying store_ first makes a second commit(), or the destructor after one, do nothing and
  // answer true, so the count is lowered once per transaction.
  if (PrefStore* store = std::exchange(store_, nullptr)) store->end_transaction(ok);
  return ok;
}

}  // namespace rc
