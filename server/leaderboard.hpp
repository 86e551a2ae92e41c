// The leaderboard's one address, "/anonleader/v2.php": nickname registrations (with or without
// initial points), score updates and the player list, told apart by their fields.
//
// The protocol has no authentication: whoever knows or guesses a player id (five digits) can
// register a nickname or raise the points for it. Points are only ever raised, never lowered.
// What the server does against it: list rows of other players carry no id, writes are limited per
// client address, and every change is kept (PlayerStore::history) so the maker can undo it.
#pragma once

#include <cstdint>
#include <functional>

#include "server/nickname_rules.hpp"
#include "server/own_row_cache.hpp"
#include "server/player_store.hpp"
#include "server/rate_limiter.hpp"
#include "server/reply.hpp"
#include "server/top_cache.hpp"

namespace rcserver {

// Per client address (IPv6: per /64); past a limit the answer is 429 and nothing is stored.
struct LeaderboardLimits {
  double registrations_per_minute = 10;  // nickname registrations and new players; 0: no limit
  double updates_per_minute = 60;
};

class Leaderboard {
 public:
  static constexpr int kListSize = 100;
  static constexpr std::size_t kMaxGamedata = 4096;

  // How long a cached top or own row may miss the writes of other processes on the same database.
  static constexpr std::chrono::milliseconds kTopMaxAge{1000};

  Leaderboard(Database& db, std::function<std::int64_t()> now_ms, LeaderboardLimits limits = {})
      : players_(db),
        now_ms_(std::move(now_ms)),
        top_(kListSize, kTopMaxAge),
        own_rows_(kTopMaxAge),
        registrations_(limits.registrations_per_minute / 60, limits.registrations_per_minute),
        updates_(limits.updates_per_minute / 60, limits.updates_per_minute) {}

  Reply handle(const Fields& fields, const Client& client);
  const TopCache& top_cache() const { return top_; }

 private:
  Reply register_nickname(const Form& form, const Client& client, bool with_points);
  Reply update_score(const Form& form, const Client& client);
  Reply list(const Form& form);
  // Registers the cleaned nickname, or a numbered variant of it when taken; returns the one stored.
  std::string register_unique(const PlayerVisit& visit, const std::string& requested);

  NicknameRules nicknames_;
  PlayerStore players_;
  std::function<std::int64_t()> now_ms_;
  TopCache top_;
  OwnRowCache own_rows_;       // the rows of askers outside the top
  RateLimiter registrations_;  // new players and new nicknames
  RateLimiter updates_;
};

}  // namespace rcserver
