#pragma once
// The worker that makes a new preference file beside the running game (a first start): it
// makes the file and its table, then writes into it what the store held meanwhile, again while
// writes came, and hands the connection over. The store's thread reads and writes the entries
// held here under the mutex until then.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/prefs/pref_db.hpp"
#include "platform/prefs/pref_store.hpp"

namespace rc {

// A new file being made on a worker, and what the store holds meanwhile. The worker owns the
// connection until `done`; everything below the mutex is shared under it.
struct PrefStore::Making {
  Making(std::string file, Log* log_to) : path(std::move(file)), log(log_to), thread([this] { make(); }) {}

  // Makes the file, then writes into it what the store holds, again while writes came meanwhile.
  void make();
  // The new file gets exactly the entries held, in one transaction.
  static bool save_all(Db& file, const std::map<std::string, PrefValue>& held, std::string& why);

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

}  // namespace rc
