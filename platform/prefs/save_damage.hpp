#pragma once
// A save file that SQLite finds damaged: told apart from a whole one without writing to it, kept
// aside byte for byte, and read for every entry that still reads. The store builds the new file.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>

namespace rc {

struct FreeValue {
  void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
// A stored value as SQLite holds it, its kind and bytes kept exactly.
using ValueCopy = std::unique_ptr<sqlite3_value, FreeValue>;

// What the damaged file still gave.
struct SalvagedEntries {
  std::map<std::string, ValueCopy> entries;
  int held = 0;  // the entries the file held, as far as it tells (at least entries.size())
};

class SaveDamage {
 public:
  // The first fault found in the preference file at path (cut short, or what SQLite's quick
  // check reports), read without writing to it; empty when it is whole or cannot be read.
  static std::string find(const std::string& path);
  // Copies the file and its WAL aside as <path>.damaged-<UTC time>[-wal] with their bytes synced;
  // the copy's path, or empty with the reason in `why`.
  static std::string set_aside(const std::string& path, std::string& why);
  // Every entry of the prefs table that still reads. It reads a copy made at `scratch` (removed
  // again), cut to whole pages: the part of a page cut short is not trusted.
  static SalvagedEntries read(const std::string& path, const std::string& scratch);
};

}  // namespace rc
