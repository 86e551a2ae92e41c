/*
 * Builds the forms of the leaderboard service, posts them and reads the replies in one shared way.
 * A caller builds a form from the player's record and the game's name, posts it, awaits the
 * request and then hands it to leaderboard_reply or, for a registration, to nickname_reply. No
 * state is kept here between calls.
 */
#include "online/leaderboard_service.hpp"

#include <algorithm>

#include "online/quorel_leaderboard.hpp"
#include "platform/system/printable.hpp"
#include "platform/system/settings.hpp"

namespace rc {

std::string leaderboard_address(const Engine& engine) { return engine.service<Settings>().value("leaderboard.url"); }

Form registration_with_points_form(const QuorelGameData& gdt, const std::string& newnickname,
                                   const std::string& gamename) {
  Form f;
  f.add("playerid", gdt.playerid)
      .add("initialscore", std::to_string(gdt.poin))
      .add("newnickname", newnickname)
      .add("gamename", gamename)
      .add("gamedata", gdt.to_json());
  return f;
}

Form registration_form(const QuorelGameData& gdt, const std::string& gamename) {
  Form f;
  f.add("playerid", gdt.playerid)
      .add("newnickname", gdt.nickname)
      .add("gamename", gamename)
      .add("gamedata", gdt.to_json());
  return f;
}

// The player's id goes under "playerupdate" here, not under "playerid" as in the other forms.
Form score_update_form(const QuorelGameData& gdt, const std::string& gamename) {
  Form f;
  f.add("playerupdate", gdt.playerid)
      .add("score", std::to_string(gdt.poin))
      .add("gamename", gamename)
      .add("gamedata", gdt.to_json());
  return f;
}

Form player_list_form(const QuorelGameData& gdt, const std::string& gamename) {
  Form f;
  f.add("playerid", gdt.playerid).add("loadplayers", gamename);
  return f;
}

// The pointer leads into the component itself, so callers use it to build their form before they
// wait for the reply.
const std::string* active_game_name(Log& log) {
  if (!QuorelLeaderboard::instance) {
    log.error("No QuorelLeaderboard in the scene: the leaderboard request is not sent");
    return nullptr;
  }
  return &QuorelLeaderboard::instance->gameUniqueName;
}

WebRequest post_to_leaderboard(Engine& engine, const Form& form) {
  return engine.service<HttpClient>().post_form(leaderboard_address(engine), form);
}

std::optional<std::string> leaderboard_reply(const WebRequest& req, std::string_view prefix, Log& log) {
  // An unfinished request gives null without a log line, so this belongs after the co_await.
  if (!req.done()) return std::nullopt;
  const HttpResult& r = req.result();
  if (!r.ok()) {
    log.info(printable(r.error));
    return std::nullopt;
  }
  log.info({prefix, printable(r.body)});
  return r.body;
}

std::optional<std::string> nickname_reply(const WebRequest& req, std::string_view prefix, Log& log) {
  // Only a refused answer is handled here, "ok" with its 2 units for example; a failed request and
  // a good nickname both go on to leaderboard_reply, so one call logs one line.
  if (req.done() && req.result().ok())
    if (const std::string why = nickname_refusal(req.result().body); !why.empty()) {
      log.error({"The leaderboard's answer is not a nickname, ", why, ": ", printable(req.result().body)});
      return std::nullopt;
    }
  return leaderboard_reply(req, prefix, log);
}

}  // namespace rc
