// Presence pings at "/index.php?property=<trackid>": counted per tracking id and day, and the
// last ping of each client network kept, so the maker sees how many copies of the game are
// running. Pings are counted in memory and written once a second in one transaction, so a flood
// of pings costs one write a second per server process, not one per ping; a crash loses at most
// that second's counts. Rows older than the retention are removed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/database.hpp"
#include "server/reply.hpp"

namespace rcserver {

struct PresenceStats {
  struct Online {
    std::string trackid;
    std::int64_t players = 0;  // client networks that pinged in the last 10 minutes
  };
  struct Daily {
    std::string trackid;
    std::string day;  // YYYY-MM-DD, UTC
    std::int64_t pings = 0;
  };
  std::vector<Online> online;
  std::vector<Daily> daily;
};

struct PresenceSettings {
  std::chrono::milliseconds flush_every{1000};
  int retention_days = 30;  // presence rows and daily counts older than this are removed
};

class Presence {
 public:
  static constexpr std::int64_t kOnlineWindowMs = 10 * 60 * 1000;
  static constexpr std::int64_t kPruneEveryMs = 60 * 60 * 1000;
  // Pending entries past which a write starts at once, and past which new ones are not kept
  // while the database cannot be written.
  static constexpr std::size_t kFlushEarly = 20'000;
  static constexpr std::size_t kMaxPending = 200'000;

  Presence(Database& db, std::function<std::int64_t()> now_ms, PresenceSettings settings = {});
  // Writes what is still pending.
  ~Presence();
  Presence(const Presence&) = delete;
  Presence& operator=(const Presence&) = delete;

  Reply handle(const Fields& query, const Client& client);
  // Writes the pings counted since the last write, in one transaction, and removes old rows when
  // that is due. A failed write keeps the counts for the next one.
  void flush();
  PresenceStats stats();

 private:
  using Key = std::pair<std::string, std::string>;
  struct Pending {
    std::map<Key, std::int64_t> pings;      // (trackid, day) -> pings
    std::map<Key, std::int64_t> last_seen;  // (trackid, network) -> ms
    std::size_t size() const { return pings.size() + last_seen.size(); }
  };
  void write(const Pending& pending, std::int64_t prune_before);
  void loop();

  Database& db_;
  std::function<std::int64_t()> now_ms_;
  PresenceSettings settings_;
  std::mutex mutex_;  // guards pending_, stopping_, next_prune_
  Pending pending_;
  std::int64_t next_prune_ = 0;
  bool stopping_ = false;
  std::condition_variable wake_;
  std::mutex flush_mutex_;  // one write at a time
  std::thread thread_;
};

// The UTC day of a time in milliseconds since 1970, as YYYY-MM-DD.
std::string utc_day(std::int64_t ms);

}  // namespace rcserver
