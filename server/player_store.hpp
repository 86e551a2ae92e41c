// Players of each game on the leaderboard: id, nickname, points, last record, country, first and
// last seen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/database.hpp"

namespace rcserver {

struct PlayerRow {
  std::string country;
  std::string nickname;
  std::int64_t points = 0;
  std::string player_id;
  std::int64_t first_seen = 0;
  std::int64_t last_seen = 0;
};

struct PlayerVisit {
  std::string game;
  std::string player_id;
  std::int64_t points = 0;  // kept only when higher than the stored points
  std::string gamedata;
  std::string country;
  std::string network;  // the client's, as stored (stored_network)
  std::int64_t now_ms = 0;
};

// A change of a player's nickname or points, as the audit table keeps it: the state it left.
struct PlayerChange {
  std::string game;
  std::int64_t at_ms = 0;
  std::string kind;  // "new", "registration", "score", "rename", "revert", "kept before" (older database)
  std::string nickname;
  std::int64_t points = 0;
  std::string network;  // the client's network; empty for the maker's commands
};

// Every write that changes a nickname or points also keeps the new state in `player_changes`.
class PlayerStore {
 public:
  explicit PlayerStore(Database& db) : db_(db) {}

  // Registers `nickname`, whose skeleton (NicknameRules) is `skeleton`, for the player (creating
  // the player when new). False when another player of the game holds a nickname of that
  // skeleton; nothing is changed then.
  bool try_register(const PlayerVisit& visit, const std::string& nickname, const std::string& skeleton);
  // Raises the stored points to `visit.points` when higher; answers the player's row as stored
  // then, or nothing when the player is unknown.
  std::optional<PlayerRow> update_score(const PlayerVisit& visit);
  // Whether a nickname of this skeleton is held by a player of the game other than `player_id`;
  // never when `player_id` holds `nickname` itself.
  bool nickname_taken(const std::string& game, const std::string& nickname, const std::string& skeleton,
                      const std::string& player_id);

  std::vector<PlayerRow> top(const std::string& game, int limit);
  std::optional<PlayerRow> find(const std::string& game, const std::string& player_id);
  // The maker's change of a player: the nickname (of `skeleton`) and, when given, the points
  // (which may go down here). False when the player is unknown.
  bool set(const std::string& game, const std::string& player_id, const std::string& nickname,
           const std::string& skeleton, std::optional<std::int64_t> points, std::int64_t now_ms, std::string_view kind);
  // The player's changes, in each game (or only `game` when not empty) in the order they were made.
  std::vector<PlayerChange> history(const std::string& player_id, const std::string& game);
  bool remove(const std::string& game, const std::string& player_id);

 private:
  Database& db_;
};

}  // namespace rcserver
