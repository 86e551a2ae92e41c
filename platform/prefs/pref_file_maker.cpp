/*
 * Runs the slow disk work of a first start with the mutex released, holding it only to copy the
 * entries and to publish the result. Each pass saves a snapshot through save_all and ends once no
 * write came during it. A failure ends in the same hand-over, with the error text set.
 */
#include "platform/prefs/pref_file_maker.hpp"

#include <sqlite3.h>

#include <variant>

namespace rc {

namespace {
// Making a new file beside the game keeps no one waiting: it can wait out another holder longer.
constexpr int kMakingBusyTimeoutMs = 10000;
}  // namespace

using prefs_detail::kBusyTimeoutMs;
using prefs_detail::StmtUse;

void PrefStore::Making::make() {
  std::string why;
  std::unique_ptr<Db> file = make_db(path, nullptr, kMakingBusyTimeoutMs, why);
  std::unique_lock lock(mutex);
  if (!file) error = "prefs: cannot use " + path + ": " + why;
  // With 3 changes copied and 2 more made during the save, saved is 3 against 5, so another pass
  // runs; with none, nothing is saved.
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

bool PrefStore::Making::save_all(Db& file, const std::map<std::string, PrefValue>& held, std::string& why) {
  sqlite3* conn = file.conn.get();
  bool ok = sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) {
    StmtUse q(file.remove_all);
    ok = q.step() == SQLITE_DONE;
  }
  // The table was emptied first, so keys erased since the last pass don't survive.
  for (auto it = held.begin(); ok && it != held.end(); ++it) {
    StmtUse q(file.upsert);
    ok = q.bind(1, it->first) && std::visit([&](const auto& v) { return q.bind(2, v); }, it->second) &&
         q.step() == SQLITE_DONE;
  }
  if (ok) ok = sqlite3_exec(conn, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) {
    // Read before the rollback, which would replace the message.
    why = sqlite3_errmsg(conn);
    sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return ok;
}

}  // namespace rc
