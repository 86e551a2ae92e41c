// The maker's commands on the server's database: house ads, players and the counters.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "server/database.hpp"

namespace rcserver {

class Admin {
 public:
  static constexpr std::size_t kMaxPicture = 1024 * 1024;

  Admin(Database& db, std::ostream& out) : db_(db), out_(out) {}

  // `image` is an https URL, or a PNG or JPEG file that the server then keeps and serves.
  void add_ad(const std::string& tag, const std::string& link, const std::string& image);
  void list_ads();
  void remove_ad(std::int64_t id);
  void list_players(const std::string& game);
  void rename_player(const std::string& game, const std::string& player_id, const std::string& nickname);
  void remove_player(const std::string& game, const std::string& player_id);
  // Every change kept of the player's nickname and points, in `game` or (empty) all games.
  void player_history(const std::string& player_id, const std::string& game);
  // Sets the player's nickname and points back to the last change kept at or before `to` (UTC
  // text); `game` may be empty when the player plays one game only.
  void revert_player(const std::string& player_id, std::string game, const std::string& to);
  void stats();

 private:
  Database& db_;
  std::ostream& out_;
};

}  // namespace rcserver
