// The top of each game's player list, as list text, kept between the writes that can change it, so
// that most list requests read only the asking player's own row. A score update leaves the cached
// top alone unless its player is in it or its points reach the lowest listed points, and puts the
// player's row in its place when they do. Writes by
// other processes on the same database (a second server, the admin commands) are seen once an
// entry is older than `max_age`. Rows carry a stand-in instead of the players' ids.
//
// Only games that have players are kept (a list for a name nobody plays is not), and at most
// `max_games` of them, the least recently listed dropped first: a client that invents game names
// costs no memory.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/player_store.hpp"

namespace rcserver {

class TopCache {
 public:
  using Clock = std::chrono::steady_clock;

  // What a row of another player carries in place of its id: the game needs only its own id
  // (to highlight its own row), and an id published is one anybody can send updates for. Ids are
  // digits, so no player ever holds this one.
  static constexpr std::string_view kStandInId = "-";

  struct Entry {
    std::vector<PlayerRow> rows;                         // in the list's order
    std::string text;                                    // the rows in the list format, every id the stand-in
    std::unordered_map<std::string, std::size_t> id_at;  // player id -> where its stand-in is in `text`
    std::int64_t lowest_points = 0;
    bool full = false;  // as many rows as asked for: a player with fewer points cannot enter
    Clock::time_point made;
  };

  static constexpr std::size_t kMaxGames = 256;

  TopCache(std::size_t size, Clock::duration max_age, std::size_t max_games = kMaxGames)
      : size_(size), max_age_(max_age), max_games_(max_games) {}

  // The game's fresh entry, or null; `generation` receives the value store() needs after a miss.
  std::shared_ptr<const Entry> find(const std::string& game, std::uint64_t& generation);
  // Makes the entry of rows read after find() gave `generation`, and keeps it unless it is empty
  // or a write has made it stale since.
  std::shared_ptr<const Entry> store(const std::string& game, std::uint64_t generation,
                                     const std::vector<PlayerRow>& rows);
  // A write of this process has stored `row` for a player of the game (points only rise): a
  // fresh entry takes the row in its place, so that lists beside a stream of score updates still
  // come from memory.
  void row_changed(const std::string& game, const PlayerRow& row);
  // A change the cache cannot judge, such as a new nickname.
  void forget(const std::string& game);

  // The games held now.
  std::size_t games();

  // Finds that gave an entry, and finds that did not, for the metrics.
  std::uint64_t hits() const { return hits_.load(std::memory_order_relaxed); }
  std::uint64_t misses() const { return misses_.load(std::memory_order_relaxed); }

  // One row in the list format: "flag,nickname,points,playerid@", with `id` as its id.
  static void append_row(std::string& out, const PlayerRow& row, std::string_view id);
  // The entry's rows for the player `player_id`: its own row, when listed, with its own id.
  static std::string rows_for(const Entry& entry, const std::string& player_id);

 private:
  void forget_locked(const std::string& game);
  std::shared_ptr<Entry> make_entry(std::vector<PlayerRow> rows) const;

  struct Slot {
    Slot(std::shared_ptr<const Entry> e, Clock::rep u) : entry(std::move(e)), used(u) {}
    std::shared_ptr<const Entry> entry;
    std::atomic<Clock::rep> used;  // when last listed
  };

  std::size_t size_;
  Clock::duration max_age_;
  std::size_t max_games_;
  // Lists only read (many event-loop threads at once); writes and misses take it alone.
  std::shared_mutex mutex_;
  std::unordered_map<std::string, Slot> entries_;
  std::uint64_t generation_ = 0;
  std::atomic<std::uint64_t> hits_ = 0;
  std::atomic<std::uint64_t> misses_ = 0;
};

}  // namespace rcserver
