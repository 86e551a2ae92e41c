/*
 * Answers a form request by picking its kind from the fields present and checking those fields; a
 * write then spends the client's rate allowance before it touches the database. Writes go to the
 * player store first and to the two caches after it: a registration drops the rows it may have
 * made stale, a score update passes on the row as stored. The list comes from the caches and reads
 * the store only on a miss. Bad input becomes a 400 reply, while running out of nickname variants
 * throws.
 */
#include "server/leaderboard.hpp"

#include <nlohmann/json.hpp>

#include "server/client_network.hpp"
#include "server/text_rules.hpp"

namespace rcserver {
namespace {

constexpr std::size_t kMaxNicknameField = 256;
constexpr int kMaxSuffix = 100000;

// A nickname a player gets when the one asked for is unusable: "Pilot" and the player's id.
std::string generated_nickname(const std::string& player_id) { return ("Pilot" + player_id).substr(0, 17); }

// The nickname inside a game record, for a player whose first contact is a score update.
std::string nickname_in_record(const std::string& gamedata) {
  // With exceptions off, broken JSON gives a discarded value that is no object, so the result is
  // empty and register_unique makes up a name.
  const auto record = nlohmann::json::parse(gamedata, nullptr, false);
  if (record.is_object() && record.contains("nickname") && record["nickname"].is_string())
    return record["nickname"].get<std::string>();
  return {};
}

// Checks the fields that every kind but the list carries; returns the reason when one is bad.
std::string check_common(const Form& form, const std::string& id_field, bool needs_gamename) {
  const std::string* id = form.get(id_field);
  if (!id) return "missing field " + id_field;
  if (!is_valid_player_id(*id)) return "bad " + id_field + ": expected 1 to 16 digits";
  // The list passes false: it names its game in loadplayers and carries no game record.
  if (needs_gamename) {
    const std::string* game = form.get("gamename");
    if (!game) return "missing field gamename";
    if (!is_valid_name(*game)) return "bad gamename";
    const std::string* gamedata = form.get("gamedata");
    if (!gamedata) return "missing field gamedata";
    if (gamedata->size() > Leaderboard::kMaxGamedata) return "gamedata too long";
    if (!is_valid_utf8(*gamedata)) return "gamedata is not UTF-8";
  }
  return {};
}

}  // namespace

Reply Leaderboard::handle(const Fields& fields, const Client& client) {
  const Form form(fields);
  if (const std::string field = form.repeated(); !field.empty()) return bad_request("field " + field + " given twice");
  // Each has() adds 0 or 1, so the sum tells a missing kind from a conflicting one.
  const int kinds = form.has("loadplayers") + form.has("playerupdate") + form.has("newnickname");
  if (kinds == 0) return bad_request("unknown request: expected loadplayers, playerupdate or newnickname");
  if (kinds > 1)
    return bad_request("conflicting request: loadplayers, playerupdate and newnickname exclude each other");
  if (form.has("loadplayers")) return list(form);
  if (form.has("playerupdate")) return update_score(form, client);
  return register_nickname(form, client, form.has("initialscore"));
}

std::string Leaderboard::register_unique(const PlayerVisit& visit, const std::string& requested) {
  std::string base = nicknames_.clean(requested);
  // The made-up name is cut to 17 characters, "Pilot" and at most 12 digits, so long ids that
  // begin alike share it and are told apart by the suffix below.
  if (base.empty()) base = generated_nickname(visit.player_id);
  for (int suffix = 1; suffix <= kMaxSuffix; ++suffix) {
    const std::string candidate = suffix == 1 ? base : nickname_with_suffix(base, suffix);
    const std::string skeleton = nicknames_.skeleton(candidate);
    // The read skips names known to be taken; the unique index settles a race with another writer.
    if (players_.nickname_taken(visit.game, candidate, skeleton, visit.player_id)) continue;
    // False means the name was lost to another writer after the check above; the loop then tries
    // the next number.
    if (players_.try_register(visit, candidate, skeleton)) {
      // The new name can show in the game's top or in the player's own row, so both are dropped
      // and read afresh by the next list.
      top_.forget(visit.game);
      own_rows_.forget(visit.game, visit.player_id);
      return candidate;
    }
  }
  throw std::runtime_error("no free nickname for " + base);
}

Reply Leaderboard::register_nickname(const Form& form, const Client& client, bool with_points) {
  if (std::string reason = check_common(form, "playerid", true); !reason.empty()) return bad_request(reason);
  // handle() comes here only when newnickname is present, hence no null check; initialscore is
  // likewise read only when with_points says it is there.
  const std::string& requested = *form.get("newnickname");
  if (requested.size() > kMaxNicknameField) return bad_request("newnickname too long");
  std::int64_t points = 0;
  if (with_points) {
    const auto parsed = parse_whole_number(*form.get("initialscore"));
    if (!parsed) return bad_request("bad initialscore: expected a whole number from 0 to 2147483647");
    points = *parsed;
  }
  // The allowance is asked for after the checks, so a malformed request does not use it up.
  if (!registrations_.allow(limit_key(client.address))) return too_many_requests();
  const PlayerVisit visit{*form.get("gamename"), *form.get("playerid"),          points,   *form.get("gamedata"),
                          client.country,        stored_network(client.address), now_ms_()};
  return {200, register_unique(visit, requested)};
}

Reply Leaderboard::update_score(const Form& form, const Client& client) {
  if (std::string reason = check_common(form, "playerupdate", true); !reason.empty()) return bad_request(reason);
  const std::string* score = form.get("score");
  if (!score) return bad_request("missing field score");
  const auto points = parse_whole_number(*score);
  if (!points) return bad_request("bad score: expected a whole number from 0 to 2147483647");
  const std::string limited = limit_key(client.address);
  if (!updates_.allow(limited)) return too_many_requests();
  const PlayerVisit visit{*form.get("gamename"), *form.get("playerupdate"),      *points,  *form.get("gamedata"),
                          client.country,        stored_network(client.address), now_ms_()};
  // A player first seen through a score update (registered elsewhere) keeps the record's nickname.
  if (const auto stored = players_.update_score(visit)) {
    // The caches get the row the store returned, not the request's score, because a score below
    // the stored points does not lower them.
    top_.row_changed(visit.game, *stored);
    own_rows_.written(visit.game, *stored);
  } else {
    // A first contact spends from both allowances, so score updates with ever new ids cannot get
    // round the registration limit.
    if (!registrations_.allow(limited)) return too_many_requests();
    register_unique(visit, nickname_in_record(visit.gamedata));
  }
  return {200, "ok"};
}

Reply Leaderboard::list(const Form& form) {
  if (std::string reason = check_common(form, "playerid", false); !reason.empty()) return bad_request(reason);
  const std::string& game = *form.get("loadplayers");
  if (!is_valid_name(game)) return bad_request("bad loadplayers: expected a game name");
  const std::string& player_id = *form.get("playerid");
  std::uint64_t generation = 0;
  auto top = top_.find(game, generation);
  // `generation` is filled by find() before the database is read and handed to store() afterwards;
  // keep that order, as it ties the rows to the cache state seen before the read.
  if (!top) top = top_.store(game, generation, players_.top(game, kListSize));
  std::string body = TopCache::rows_for(*top, player_id);
  // A player inside the top already has a row in the body. Anyone else gets their own row appended
  // after it, and an unknown player gets the top alone; that miss is not cached, so the next list
  // asks the store again.
  if (!top->id_at.contains(player_id)) {
    auto own = own_rows_.find(game, player_id, generation);
    if (!own) {
      own = players_.find(game, player_id);
      if (own) own_rows_.store(game, generation, *own);
    }
    if (own) TopCache::append_row(body, *own, own->player_id);
  }
  return {200, std::move(body)};
}

}  // namespace rcserver
