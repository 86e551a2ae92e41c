#include "core/quorel_game_data.hpp"

#include <nlohmann/json.hpp>

namespace rc {

std::string QuorelGameData::to_json() const {
  nlohmann::ordered_json j;
  j["poin"] = poin;
  j["nickname"] = nickname;
  j["playerid"] = playerid;
  // The nickname is the leaderboard server's answer: bytes that are not UTF-8 are written as
  // U+FFFD instead of making the writer throw.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<QuorelGameData> QuorelGameData::from_json(const std::string& text) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception&) {
    // Syntax errors, and a number too large for a double (which throws even when told not to).
    return std::nullopt;
  }
  if (!j.is_object()) return std::nullopt;
  QuorelGameData d;
  if (j.contains("poin")) {
    const auto& v = j["poin"];
    if (!v.is_number_integer()) return std::nullopt;
    // Read as a signed number, 2^64 - 1 would pass as -1.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT32_MAX)) return std::nullopt;
    const auto n = v.get<long long>();
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    d.poin = int(n);
  }
  if (j.contains("nickname")) {
    if (!j["nickname"].is_string()) return std::nullopt;
    d.nickname = j["nickname"].get<std::string>();
  }
  if (j.contains("playerid")) {
    if (!j["playerid"].is_string()) return std::nullopt;
    d.playerid = j["playerid"].get<std::string>();
  }
  return d;
}

}  // namespace rc
