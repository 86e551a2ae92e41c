#include "core/quorel_game_data.hpp"

#include <nlohmann/json.hpp>

namespace rc {

std::string QuorelGameData::to_json() const {
  nlohmann::ordered_json j;
  j["poin"] = poin;
  j["nickname"] = nickname;
  j["playerid"] = playerid;
  return j.dump();
}

std::optional<QuorelGameData> QuorelGameData::from_json(const std::string& text) {
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  QuorelGameData d;
  if (j.contains("poin")) {
    const auto& v = j["poin"];
    if (!v.is_number_integer()) return std::nullopt;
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
