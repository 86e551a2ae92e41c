// The asking player's own row of a list, for players outside the cached top: most list requests
// then read nothing from the database. A row is kept for `max_age` from its read (or its write
// through this process) and replaced by each write of this process that changes it, so a player
// always sees its own last write; writes by other processes on the same database (a second
// server, the admin commands) are seen once the row is older than `max_age`, as for TopCache.
//
// Kept in shards, each with its own lock, so that event-loop threads listing at once seldom wait
// for each other; at most `max_rows` rows in all.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/player_store.hpp"

namespace rcserver {

class OwnRowCache {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxRows = 65536;

  explicit OwnRowCache(Clock::duration max_age, std::size_t max_rows = kMaxRows)
      : max_age_(max_age), max_rows_per_shard_(std::max<std::size_t>(1, max_rows / kShards)) {}

  // The player's fresh row, or nothing; `generation` receives the value store() needs after a miss.
  std::optional<PlayerRow> find(const std::string& game, const std::string& player_id, std::uint64_t& generation);
  // Keeps `row`, read after find() gave `generation`, unless a write of the player's shard came since.
  void store(const std::string& game, std::uint64_t generation, const PlayerRow& row);
  // The player's row as a write of this process has just stored it.
  void written(const std::string& game, const PlayerRow& row);
  // A write of this process changed the player's row in a way not known here.
  void forget(const std::string& game, const std::string& player_id);

  std::size_t rows();

 private:
  static constexpr std::size_t kShards = 64;
  struct Kept {
    PlayerRow row;
    Clock::time_point made;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Kept> rows;
    std::uint64_t generation = 0;
  };
  static std::string key_of(const std::string& game, const std::string& player_id);
  Shard& shard_of(const std::string& key);
  void keep_locked(Shard& shard, std::string key, const PlayerRow& row, Clock::time_point now);

  Clock::duration max_age_;
  std::size_t max_rows_per_shard_;
  std::array<Shard, kShards> shards_;
};

}  // namespace rcserver
