#pragma once
// The preference store: every piece of state the game keeps between runs, as keys holding
// either a 32-bit integer or a UTF-8 text, in one SQLite file.
//
// Each entry keeps its kind. Reading an integer entry as text, or a text entry as an integer,
// gives the caller's default (a text "42" is not parsed); writing a key with the other kind
// replaces the entry. A stored value that is neither (a hand-edited file, a number out of
// 32-bit range) reads as the default and is left out of entries().
//
// Every set/delete is its own committed transaction in a WAL journal with synchronous=FULL,
// so it survives the process being killed or the power failing right after the call returns.
// One player action that changes several keys opens a transaction(): its changes are held and
// committed together in one SQLite transaction when it ends, so a kill leaves all or none.
// A failed write (disk full, read-only file, another process holding the file) logs one error
// line and returns false, and the change is not lost: reads see it, and it is saved with the
// next write or by retry(), which the game calls after every frame, once the file takes it.
// Nothing here throws. One store is used from one thread.
//
// At a first start the game can have its new file made beside it (NewFile::MadeBeside): a new
// file's syncs wait on the disk, a wait its first frame need not share. The store answers at
// once from what it holds (nothing yet, and what was written since), and the file, once made,
// gets those entries in one transaction. Until settle(), such a write returns as soon as it is
// held; after settle() a write waits for the file and has reached the disk when it returns.
// A crash before the file is whole leaves an empty file, made anew at the next start.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace rc {

class Engine;
class Log;

enum class PrefKind { Int, Text };

struct PrefEntry {
  std::string key;
  PrefKind kind;
  std::string value;  // an integer in decimal for PrefKind::Int
  bool operator==(const PrefEntry&) const = default;
};

// A value held in memory, of either kind.
using PrefValue = std::variant<int, std::string>;

class PrefStore;

// The changes of one player action, saved together. While one is open, every write on its store
// is held (reads see it) and the outermost one commits them all in one SQLite transaction when
// it ends: commit(), or its destruction. Transactions opened inside it join it.
class PrefTransaction {
 public:
  explicit PrefTransaction(PrefStore& store);
  ~PrefTransaction();
  PrefTransaction(const PrefTransaction&) = delete;
  PrefTransaction& operator=(const PrefTransaction&) = delete;
  PrefTransaction(PrefTransaction&& other) noexcept;
  PrefTransaction& operator=(PrefTransaction&& other) noexcept;
  // Ends this transaction; for the outermost, false when its changes could not be saved (the
  // reason is logged).
  bool commit();

 private:
  PrefStore* store_;
};

// A damaged save that open() set aside and replaced with a new file of what still read.
struct PrefSalvage {
  std::string reason;  // the fault found
  std::string aside;   // the damaged file's bytes, kept as they were
  int recovered = 0;   // entries copied into the new file
  int held = 0;        // entries the damaged file held, as far as it tells
  // The log line.
  std::string describe(const std::string& path) const;
};

struct PrefStoreOpen {
  std::unique_ptr<PrefStore> store;  // null when the file was refused
  std::string error;                 // why, when store is null
  std::optional<PrefSalvage> salvaged;
};

// What open() does with a file that SQLite finds damaged (cut short, broken pages).
enum class DamagedFile {
  Salvage,  // keeps it aside and starts a new file with every entry that still reads
  Refuse,   // refuses it, so a look at it changes nothing
};

// What open() does with a file that is missing or empty.
enum class NewFile {
  MadeNow,     // made before open() returns
  MadeBeside,  // made on a worker while the store answers from what it holds (see above)
};

class PrefStore {
  struct Db;
  struct Making;
  // Keeps construction to open(), while letting it use std::make_unique.
  class OpenToken {
    friend class PrefStore;
    explicit OpenToken() = default;
  };

 public:
  // Opens the preference file at path, making it and its parent folders when missing.
  // A file that is not one of ours is refused and left as it was; a damaged one is never written
  // to (see DamagedFile). Write errors go to log, which must outlive the store; open() itself
  // does not log (it may run on another thread).
  static PrefStoreOpen open(const std::string& path, Log* log = nullptr, NewFile new_file = NewFile::MadeNow,
                            DamagedFile damaged = DamagedFile::Salvage);

  // The engine's default when the run registered no store: one in memory, kept for the run.
  static std::unique_ptr<PrefStore> make_fallback(Engine& engine);

  PrefStore(OpenToken, std::unique_ptr<Db> db);
  PrefStore(OpenToken, std::unique_ptr<Making> making);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  bool has_key(const std::string& key);
  int get_int(const std::string& key, int default_value);
  std::string get_string(const std::string& key, const std::string& default_value);
  // Writes return false when the change could not be saved; the reason is already logged.
  bool set_int(const std::string& key, int value);
  bool set_string(const std::string& key, const std::string& value);
  bool delete_key(const std::string& key);
  bool delete_all();
  // Sorted by key, byte by byte.
  std::vector<PrefEntry> entries();

  // A write that finds the file locked by another process waits at most `ms` for it (the game's
  // frames wait for nothing) and is kept unsaved for retry(). Reads keep their short wait.
  void set_write_wait(int ms) { write_wait_ms_ = ms; }
  // With trace on, each change that reached the file logs "prefs: saved " and its keys, after
  // its commit: what a test that kills the game counts as acknowledged.
  void set_trace(bool on) { trace_ = on; }
  // Saves what is unsaved when the file takes it now, at most every few frames; nothing to do
  // when all is saved.
  void retry();
  // At the end of a run: tries once more, waiting up to `ms` for a lock, and answers one line
  // naming the keys whose changes are still not in the file (empty when all are saved).
  std::string save_before_exit(int ms);

  // Opens a transaction (see PrefTransaction); the store must outlive it.
  PrefTransaction transaction() { return PrefTransaction(*this); }

  const std::string& path() const;

  // From now on a write made while a new file is still being made waits for the file. The game
  // calls it once its first frame is done, before the player can have changed anything.
  void settle();
  // Settles, and waits until every write made so far is in the file (a new file still being
  // made on its worker is waited for): the game is going to the background, where a phone may
  // end it without warning.
  void flush();

 private:
  // Opens (and makes, when new) the file for open() or the worker; null with the reason in `why`.
  static std::unique_ptr<Db> make_db(const std::string& path, Log* log, int busy_ms, std::string& why);
  // Sets the damaged file at path aside and puts a new file of what still reads in its place.
  static std::optional<PrefSalvage> salvage(const std::string& path, const std::string& reason, std::string& why);
  // True once the store works on its file: adopts a new file once it is made (waiting for it
  // when `wait`). False while the file is made, or when making it failed.
  bool on_file(bool wait);
  // A write while the file is made (or could not be): kept in memory; true when that is enough.
  bool hold(const std::string& what, const std::function<void(std::map<std::string, PrefValue>&)>& change);

  // A change not yet in the file: a value, or none for a deleted key.
  using Change = std::optional<PrefValue>;
  // True when a write can go to the file as it comes: no transaction open, nothing unsaved.
  bool saves_at_once() const;
  // Notes a change; outside a transaction it is saved at once. False when it was not saved.
  bool change(const std::string& key, Change value);
  bool change_all_deleted();
  // Saves the unsaved changes in one SQLite transaction (or holds them while the file is made);
  // a failure is logged unless `quiet` (a retry).
  bool save_unsaved(bool quiet = false);
  // Writes one value of either kind: at once when it can, else as a change that waits.
  template <class V>
  bool set_value(const std::string& key, const V& value);
  // A write straight to the file failed: the change waits with the unsaved ones.
  bool keep_unsaved(const std::string& key, Change value, const std::string& what);
  // The unsaved change of key, when there is one (nullptr otherwise).
  const Change* unsaved(const std::string& key) const;
  void end_transaction(bool& ok);
  friend class PrefTransaction;

  // Set before main: SQLite's memory comes from the block pool (sqlite_memory.hpp).
  static const bool sqlite_memory_;

  std::unique_ptr<Db> db_;
  std::unique_ptr<Making> making_;  // while a new file is made beside the store, or failed to be
  bool settled_ = false;
  int transactions_ = 0;  // open PrefTransactions
  // Changes made and not yet in the file, by key; with unsaved_clear_, every key stored before
  // them is deleted too.
  std::map<std::string, Change> unsaved_;
  bool unsaved_clear_ = false;
  // The nodes of changes saved, kept for the next ones: a change asks the heap for nothing
  // while no more than kSpareChanges wait at once and their keys fit kSpareKeyLength (a game's
  // frame that saves, such as a mission's end, then allocates nothing).
  static constexpr int kSpareChanges = 16;
  static constexpr std::size_t kSpareKeyLength = 48;
  std::vector<std::map<std::string, Change>::node_type> spare_;
  void make_spare_changes();
  // Adds or replaces a waiting change, in a spare node if one is left.
  void keep_change(const std::string& key, Change value);
  // Empties unsaved_ into spare_.
  void forget_unsaved();
  int write_wait_ms_;
  bool trace_ = false;
  // Logs the trace line of a commit (see set_trace).
  void traced(const std::string& what) const;
  std::string last_failure_;  // SQLite's reason for the latest failed save
  std::chrono::steady_clock::time_point next_retry_{};
};

}  // namespace rc
