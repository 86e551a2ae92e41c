// The leaderboard's player list: never more rows than "@"-separated pieces, never more than the
// kept maximum, and every piece past it counted; a row's fields are the piece's own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "online/leaderboard_service.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  // The first line is the player's own id, the rest the reply.
  const std::size_t nl = body.find('\n');
  const std::string_view own = nl == std::string_view::npos ? std::string_view() : body.substr(0, nl);
  const std::string_view reply = nl == std::string_view::npos ? body : body.substr(nl + 1);
  std::size_t pieces = 0;
  for (std::size_t start = 0; start <= reply.size();) {
    const std::size_t at = std::min(reply.find('@', start), reply.size());
    pieces += at > start;
    start = at + 1;
  }
  const std::size_t limit = 1 + size % 7;
  const rc::PlayerList list = rc::read_player_list(reply, own, limit);
  if (list.rows.size() > limit || list.rows.size() + list.dropped != pieces) std::abort();
  for (const rc::LdbRow& row : list.rows) {
    if (row.flag.empty() || row.fields == 0) std::abort();
    if (row.own != (row.fields > 3 && row.playerid == own)) std::abort();
    for (const std::string* field : {&row.nickname, &row.points, &row.playerid})
      if (field->find_first_of("@,") != std::string::npos) std::abort();
  }
  return 0;
}
