#include "server/own_row_cache.hpp"

#include <functional>

namespace rcserver {

std::string OwnRowCache::key_of(const std::string& game, const std::string& player_id) {
  // Game names never hold a line feed (is_valid_name), so the key has one reading.
  std::string key;
  key.reserve(game.size() + 1 + player_id.size());
  key += game;
  key += '\n';
  key += player_id;
  return key;
}

OwnRowCache::Shard& OwnRowCache::shard_of(const std::string& key) {
  return shards_[std::hash<std::string>{}(key) % kShards];
}

std::optional<PlayerRow> OwnRowCache::find(const std::string& game, const std::string& player_id,
                                           std::uint64_t& generation) {
  const std::string key = key_of(game, player_id);
  Shard& shard = shard_of(key);
  std::lock_guard lock(shard.mutex);
  generation = shard.generation;
  const auto it = shard.rows.find(key);
  if (it == shard.rows.end()) return std::nullopt;
  if (Clock::now() - it->second.made > max_age_) {
    shard.rows.erase(it);
    return std::nullopt;
  }
  return it->second.row;
}

void OwnRowCache::store(const std::string& game, std::uint64_t generation, const PlayerRow& row) {
  std::string key = key_of(game, row.player_id);
  Shard& shard = shard_of(key);
  const auto now = Clock::now();
  std::lock_guard lock(shard.mutex);
  // A write since the read may have stored a newer row than the one read.
  if (generation == shard.generation) keep_locked(shard, std::move(key), row, now);
}

void OwnRowCache::written(const std::string& game, const PlayerRow& row) {
  std::string key = key_of(game, row.player_id);
  Shard& shard = shard_of(key);
  const auto now = Clock::now();
  std::lock_guard lock(shard.mutex);
  ++shard.generation;
  keep_locked(shard, std::move(key), row, now);
}

void OwnRowCache::forget(const std::string& game, const std::string& player_id) {
  const std::string key = key_of(game, player_id);
  Shard& shard = shard_of(key);
  std::lock_guard lock(shard.mutex);
  ++shard.generation;
  shard.rows.erase(key);
}

void OwnRowCache::keep_locked(Shard& shard, std::string key, const PlayerRow& row, Clock::time_point now) {
  if (shard.rows.size() >= max_rows_per_shard_ && !shard.rows.contains(key)) {
    std::erase_if(shard.rows, [&](const auto& kept) { return now - kept.second.made > max_age_; });
    // Still mostly fresh rows: all go, so that the next scan is as far away as this one was.
    if (shard.rows.size() > max_rows_per_shard_ / 2) shard.rows.clear();
  }
  shard.rows.insert_or_assign(std::move(key), Kept{row, now});
}

std::size_t OwnRowCache::rows() {
  std::size_t total = 0;
  for (Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    total += shard.rows.size();
  }
  return total;
}

}  // namespace rcserver
