/*
 * Reads the leaderboard service's answers as plain text, without the engine. One function decides
 * whether a registration's answer can serve as a nickname; the other cuts a player list into rows
 * and marks the player's own.
 */
#include "online/player_list.hpp"

#include <algorithm>

#include "platform/system/printable.hpp"
#include "platform/system/utf8.hpp"

namespace rc {

std::string nickname_refusal(std::string_view reply) {
  // The rule the typed name passed (3 to 17 UTF-16 units): the service only ever adds a number.
  constexpr std::size_t kMinUnits = 3, kMaxUnits = 17;
  if (reply.empty()) return "it is empty";
  std::size_t units = 0;
  for (std::size_t i = 0; i < reply.size();) {
    char32_t c = 0;
    const std::size_t n = utf8_character(reply.substr(i), c);
    if (n == 0) return "it is not UTF-8 text";
    if (is_control_or_direction_mark(c)) return "it holds a control character or a direction mark";
    units += c >= 0x10000 ? 2 : 1;
    // Tested inside the loop, so a whole web page is refused at its 18th unit instead of being
    // read to the end.
    if (units > kMaxUnits) return "it is longer than 17 characters";
    i += n;
  }
  // The "ok" of a page the request was redirected to, say.
  if (units < kMinUnits) return "it is shorter than 3 characters";
  return "";
}

namespace {

// Keeps empty parts and returns at least one, which is why the row reader may use f[0] unchecked.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

PlayerList read_player_list(std::string_view body, std::string_view own_id, std::size_t max_rows) {
  PlayerList list;
  for (std::size_t start = 0; start <= body.size();) {
    // Without a further "@" the minimum is the body's size, so `start` ends up one past it and the
    // loop stops. "id,Adi,50,7@@us,Ayu,40,9" gives two rows; the empty piece between them is
    // neither kept nor counted as dropped.
    const std::size_t at = std::min(body.find('@', start), body.size());
    const std::string_view piece = body.substr(start, at - start);
    start = at + 1;
    if (piece.empty()) continue;
    if (list.rows.size() == max_rows) {
      ++list.dropped;
      continue;
    }
    const auto f = split(piece, ',');
    LdbRow row;
    row.fields = f.size();
    row.flag = f[0].empty() ? "id" : std::string(f[0]);
    if (f.size() > 1) row.nickname = f[1];
    if (f.size() > 2) row.points = f[2];
    if (f.size() > 3) {
      row.playerid = f[3];
      row.own = f[3] == own_id;
    }
    list.rows.push_back(std::move(row));
  }
  return list;
}

}  // namespace rc
