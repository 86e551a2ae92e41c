#include "server/top_cache.hpp"

namespace rcserver {

void TopCache::append_row(std::string& out, const PlayerRow& r, std::string_view id) {
  out += r.country;
  out += ',';
  out += r.nickname;
  out += ',';
  out += std::to_string(r.points);
  out += ',';
  out += id;
  out += '@';
}

std::string TopCache::rows_for(const Entry& entry, const std::string& player_id) {
  std::string text = entry.text;
  if (const auto it = entry.id_at.find(player_id); it != entry.id_at.end())
    text.replace(it->second, kStandInId.size(), player_id);
  return text;
}

std::shared_ptr<const TopCache::Entry> TopCache::find(const std::string& game, std::uint64_t& generation) {
  const auto now = Clock::now();
  std::shared_lock lock(mutex_);
  generation = generation_;
  const auto it = entries_.find(game);
  if (it == entries_.end() || now - it->second.entry->made > max_age_) {
    misses_.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  hits_.fetch_add(1, std::memory_order_relaxed);
  it->second.used.store(now.time_since_epoch().count(), std::memory_order_relaxed);
  return it->second.entry;
}

std::shared_ptr<const TopCache::Entry> TopCache::store(const std::string& game, std::uint64_t generation,
                                                       const std::vector<PlayerRow>& rows) {
  auto entry = std::make_shared<Entry>();
  for (const PlayerRow& r : rows) {
    append_row(entry->text, r, kStandInId);
    entry->id_at.emplace(r.player_id, entry->text.size() - 1 - kStandInId.size());
  }
  entry->full = rows.size() >= size_;
  entry->lowest_points = rows.empty() ? 0 : rows.back().points;
  entry->made = Clock::now();
  const auto used = entry->made.time_since_epoch().count();
  std::lock_guard lock(mutex_);
  if (generation != generation_ || rows.empty()) return entry;
  if (const auto it = entries_.find(game); it != entries_.end()) {
    it->second.entry = entry;
    it->second.used.store(used, std::memory_order_relaxed);
    return entry;
  }
  if (entries_.size() >= max_games_) {
    auto oldest = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->second.used.load(std::memory_order_relaxed) < oldest->second.used.load(std::memory_order_relaxed))
        oldest = it;
    entries_.erase(oldest);
  }
  entries_.emplace(std::piecewise_construct, std::forward_as_tuple(game), std::forward_as_tuple(entry, used));
  return entry;
}

std::size_t TopCache::games() {
  std::shared_lock lock(mutex_);
  return entries_.size();
}

void TopCache::points_changed(const std::string& game, const std::string& player_id, std::int64_t points) {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(game);
  // Without a fresh entry, a list may be reading the rows from before this write: its result must
  // not be kept.
  if (it == entries_.end() || Clock::now() - it->second.entry->made > max_age_) {
    ++generation_;
    return;
  }
  const Entry& e = *it->second.entry;
  // Equal points can enter too: ties go to the player seen first.
  if (!e.full || points >= e.lowest_points || e.id_at.contains(player_id)) forget_locked(game);
}

void TopCache::forget(const std::string& game) {
  std::lock_guard lock(mutex_);
  forget_locked(game);
}

void TopCache::forget_locked(const std::string& game) {
  entries_.erase(game);
  ++generation_;
}

}  // namespace rcserver
