#pragma once
// What the leaderboard service answers, read without the engine: the player list's rows and
// whether a registration's answer can be a nickname.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

// Why a registration's reply cannot be the player's nickname (empty when it can): not UTF-8, with
// a control character or a direction mark, or outside the typed name's 3 to 17 UTF-16 units. A
// captive portal's page or a damaged body would otherwise be stored and sent with every request.
std::string nickname_refusal(std::string_view reply);

struct LdbRow {
  std::string flag;  // "id" when the service sent an empty code
  std::string nickname;
  std::string points;  // as sent, never parsed
  std::string playerid;
  std::size_t fields = 0;
  bool own = false;
};

// The service sends its top 100 and the player's own row; a longer list is a fault or an attack
// (131,000 rows took 630 MB and seconds to show), so only the first rows are kept.
inline constexpr std::size_t kMaxListRows = 1000;

struct PlayerList {
  std::vector<LdbRow> rows;
  std::size_t dropped = 0;  // rows past the limit
};

// Rows separated by "@" (empty ones skipped), fields by ","; a row is the player's own when its
// fourth field equals `own_id` exactly. At most `max_rows` rows are read; the rest are counted.
PlayerList read_player_list(std::string_view body, std::string_view own_id, std::size_t max_rows = kMaxListRows);

}  // namespace rc
