#pragma once
// The player record: points, nickname and the player id made on the device. Stored as compact
// JSON with the members in the order "poin", "nickname", "playerid"; the leaderboard sends the
// same text.
#include <optional>
#include <string>

namespace rc {

struct QuorelGameData {
  int poin = 0;
  std::string nickname;
  std::string playerid;

  std::string to_json() const;
  // Null when the text is not a record: not JSON, not an object, or a member of the wrong type.
  // Missing members keep their defaults.
  static std::optional<QuorelGameData> from_json(const std::string& text);
};

}  // namespace rc
