// Presence pings at "/index.php?property=<trackid>": counted per tracking id and day, and the
// last ping of each address kept, so the maker sees how many copies of the game are running.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "server/database.hpp"
#include "server/reply.hpp"

namespace rcserver {

struct PresenceStats {
  struct Online {
    std::string trackid;
    std::int64_t players = 0;  // addresses that pinged in the last 10 minutes
  };
  struct Daily {
    std::string trackid;
    std::string day;  // YYYY-MM-DD, UTC
    std::int64_t pings = 0;
  };
  std::vector<Online> online;
  std::vector<Daily> daily;
};

class Presence {
 public:
  static constexpr std::int64_t kOnlineWindowMs = 10 * 60 * 1000;

  Presence(Database& db, std::function<std::int64_t()> now_ms) : db_(db), now_ms_(std::move(now_ms)) {}

  Reply handle(const Fields& query, const Client& client);
  PresenceStats stats();

 private:
  Database& db_;
  std::function<std::int64_t()> now_ms_;
};

// The UTC day of a time in milliseconds since 1970, as YYYY-MM-DD.
std::string utc_day(std::int64_t ms);

}  // namespace rcserver
