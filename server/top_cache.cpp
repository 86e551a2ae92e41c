/*
 * Keeps each game's top rows both sorted and as ready-made text, served for at most max_age_. A
 * caller that misses in find reads the rows itself and hands them to store with the generation
 * find gave it; a row_changed or forget in between, for whichever game, raises that one counter,
 * and the late result is returned but not kept. Published entries are replaced, not edited, so a
 * reader may go on using its shared pointer after the lock is released.
 */
#include "server/top_cache.hpp"

#include <algorithm>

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
  // The player's id may differ in length from the text it replaces; only one replacement is made,
  // so the recorded offset still holds.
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
  // Readers share the lock, so the time of use has to be atomic.
  it->second.used.store(now.time_since_epoch().count(), std::memory_order_relaxed);
  return it->second.entry;
}

std::shared_ptr<TopCache::Entry> TopCache::make_entry(std::vector<PlayerRow> rows) const {
  auto entry = std::make_shared<Entry>();
  for (const PlayerRow& r : rows) {
    append_row(entry->text, r, kStandInId);
    // The row ends with the id and "@": if the text is now 30 bytes and the id 4, the id starts at
    // 25.
    entry->id_at.emplace(r.player_id, entry->text.size() - 1 - kStandInId.size());
  }
  // A list shorter than size_ is taken to hold every player, so row_changed lets any newcomer in.
  entry->full = rows.size() >= size_;
  entry->lowest_points = rows.empty() ? 0 : rows.back().points;
  entry->rows = std::move(rows);
  return entry;
}

std::shared_ptr<const TopCache::Entry> TopCache::store(const std::string& game, std::uint64_t generation,
                                                       const std::vector<PlayerRow>& rows) {
  auto entry = make_entry(rows);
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
    // Makes room by dropping the game unused for longest, found by a scan over all entries.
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

namespace {

// The list's order: points, then the player seen first, then the id.
bool ranks_before(const PlayerRow& a, const PlayerRow& b) {
  if (a.points != b.points) return a.points > b.points;
  if (a.first_seen != b.first_seen) return a.first_seen < b.first_seen;
  return a.player_id < b.player_id;
}

}  // namespace

void TopCache::row_changed(const std::string& game, const PlayerRow& row) {
  std::lock_guard lock(mutex_);
  // A list may be reading the rows from before this write: its result must not be kept.
  ++generation_;
  const auto it = entries_.find(game);
  if (it == entries_.end() || Clock::now() - it->second.entry->made > max_age_) return;
  const Entry& e = *it->second.entry;
  const auto listed = e.id_at.find(row.player_id);
  if (listed == e.id_at.end() && e.full && !ranks_before(row, e.rows.back())) return;  // stays outside
  std::vector<PlayerRow> rows = e.rows;
  if (listed != e.id_at.end()) {
    const auto old =
        std::find_if(rows.begin(), rows.end(), [&](const PlayerRow& r) { return r.player_id == row.player_id; });
    // Two writes of one player crossing: the one with more points was stored last.
    if (old->points > row.points) return;
    rows.erase(old);
  }
  // Keeps the order without a full sort: 45 points go between 50 and 40.
  rows.insert(std::upper_bound(rows.begin(), rows.end(), row, ranks_before), row);
  if (rows.size() > size_) rows.pop_back();
  auto patched = make_entry(std::move(rows));
  patched->made = e.made;  // the other processes' writes are still seen within max_age of the read
  // Comes last because `e` refers into the entry replaced here.
  it->second.entry = std::move(patched);
}

void TopCache::forget(const std::string& game) {
  std::lock_guard lock(mutex_);
  forget_locked(game);
}

// The caller must hold mutex_ exclusively. Raising the generation stops a read already under way
// from storing the old rows again.
void TopCache::forget_locked(const std::string& game) {
  entries_.erase(game);
  ++generation_;
}

}  // namespace rcserver
