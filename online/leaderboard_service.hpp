#pragma once
// The leaderboard service as every leaderboard request sees it: the address, the four kinds of
// form in their field order and the handling every reply shares.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/quorel_game_data.hpp"
#include "online/player_list.hpp"
#include "platform/engine/engine.hpp"
#include "platform/net/http_client.hpp"

namespace rc {

// The service's address, the setting "leaderboard.url" (the server and its path
// "/anonleader/v2.php").
std::string leaderboard_address(const Engine& engine);

// 1: nickname registration with points (the typed nickname; the record still has the old one).
Form registration_with_points_form(const QuorelGameData& gdt, const std::string& newnickname,
                                   const std::string& gamename);
// 2: nickname registration of the nickname in the record.
Form registration_form(const QuorelGameData& gdt, const std::string& gamename);
// 3: score update.
Form score_update_form(const QuorelGameData& gdt, const std::string& gamename);
// 4: player list.
Form player_list_form(const QuorelGameData& gdt, const std::string& gamename);

// The active client's game name, or null with an error line when no QuorelLeaderboard is
// registered (a scene mistake that would otherwise leave the panel loading without a word).
const std::string* active_game_name(Log& log);

// Posts a form to the service; an invalid request when the engine has no web client.
WebRequest post_to_leaderboard(Engine& engine, const Form& form);

// A finished request's body, logged after `prefix`; or, for a failure, null with the client's
// error description logged alone as an ordinary entry.
std::optional<std::string> leaderboard_reply(const WebRequest& req, std::string_view prefix, Log& log);

// A registration's reply when it is a plausible nickname, logged after `prefix`; otherwise null
// with one line: the failure of the request, or the refusal of what it answered.
std::optional<std::string> nickname_reply(const WebRequest& req, std::string_view prefix, Log& log);

}  // namespace rc
