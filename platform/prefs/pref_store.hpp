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
// A failed write (disk full, read-only file, another process holding the file) logs one error
// line and returns false; nothing here throws. One store is used from one thread.
#include <memory>
#include <string>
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

class PrefStore;

struct PrefStoreOpen {
  std::unique_ptr<PrefStore> store;  // null when the file was refused
  std::string error;                 // why, when store is null
};

class PrefStore {
  struct Db;
  // Keeps construction to open(), while letting it use std::make_unique.
  class OpenToken {
    friend class PrefStore;
    explicit OpenToken() = default;
  };

 public:
  // Opens the preference file at path, making it and its parent folders when missing.
  // A file that is not one of ours is refused and left as it was. Write errors go to log,
  // which must outlive the store.
  static PrefStoreOpen open(const std::string& path, Log* log = nullptr);

  // The engine's default when the run registered no store: one in memory, kept for the run.
  static std::unique_ptr<PrefStore> make_fallback(Engine& engine);

  // $XDG_DATA_HOME/rcflight/prefs.sqlite, else $HOME/.local/share/rcflight/prefs.sqlite
  // (a relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask).
  static std::string default_path();

  PrefStore(OpenToken, std::unique_ptr<Db> db);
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

  const std::string& path() const;

 private:
  // Set before main: SQLite's memory comes from the block pool (sqlite_memory.hpp).
  static const bool sqlite_memory_;

  std::unique_ptr<Db> db_;
};

}  // namespace rc
