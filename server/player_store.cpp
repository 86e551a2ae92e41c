/*
 * Keeps the leaderboard's player rows and their audit trail in SQL. Each operation passes a
 * function to the database's read or write call and works on the connection it is given. Writes
 * take the resulting row from RETURNING instead of reading it again, and add the audit entry
 * inside the same write call. Whether a nickname is free is finally decided by the database's
 * unique constraint, not by the earlier lookup.
 */
#include "server/player_store.hpp"

#include <string_view>

namespace rcserver {
namespace {

// to_player() reads these by position and fills PlayerRow in the same order, so a column added or
// moved here must change in both.
constexpr const char* kColumns = "country, nickname, points, player_id, first_seen, last_seen";

PlayerRow to_player(const Row& r) { return {r[0], r[1], std::stoll(r[2]), r[3], std::stoll(r[4]), std::stoll(r[5])}; }

// One change of a player's nickname or points into the audit table: the state it left.
void record(Connection& c, const std::string& game, const std::string& player_id, std::int64_t at,
            std::string_view kind, const std::string& nickname, const std::string& points, const std::string& network) {
  c.query(
      "INSERT INTO player_changes (game, player_id, at, kind, nickname, points, network) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7)",
      {game, player_id, std::to_string(at), kind, nickname, points, network});
}

}  // namespace

bool PlayerStore::nickname_taken(const std::string& game, const std::string& nickname, const std::string& skeleton,
                                 const std::string& player_id) {
  return db_.read([&](Connection& c) {
    const auto rows =
        c.query("SELECT player_id, nickname FROM players WHERE game = $1 AND skeleton = $2", {game, skeleton});
    // No early return of true: the player's own row may follow another's. With rows (p2, "Ann")
    // and (p1, "Ann"), p1 asking for "Ann" sets the flag first and still gets false. An own row
    // with a different nickname does not count as another player's.
    bool other = false;
    for (const Row& r : rows) {
      // A player keeps its own nickname, also one kept from before that reads like another's.
      if (r[0] == player_id && r[1] == nickname) return false;
      other = other || r[0] != player_id;
    }
    return other;
  });
}

bool PlayerStore::try_register(const PlayerVisit& v, const std::string& nickname, const std::string& skeleton) {
  const std::string points = std::to_string(v.points);
  const std::string now = std::to_string(v.now_ms);
  try {
    db_.write([&](Connection& c) {
      const auto before =
          c.query("SELECT nickname, points FROM players WHERE game = $1 AND player_id = $2", {v.game, v.player_id});
      // For a known player first_seen stays, the higher points win and legacy_id survives only an
      // unchanged nickname. In the SET list "players" is the row before the update and "excluded"
      // the one offered. The skeleton is $8, last in the parameter list.
      const auto after = c.query(
          "INSERT INTO players (game, player_id, nickname, skeleton, points, country, gamedata, first_seen, last_seen) "
          "VALUES ($1, $2, $3, $8, $4, $5, $6, $7, $7) "
          "ON CONFLICT (game, player_id) DO UPDATE SET nickname = excluded.nickname, "
          "skeleton = excluded.skeleton, "
          "legacy_id = CASE WHEN players.nickname = excluded.nickname THEN players.legacy_id ELSE '' END, "
          "points = CASE WHEN excluded.points > players.points THEN excluded.points ELSE players.points END, "
          "country = excluded.country, gamedata = excluded.gamedata, last_seen = excluded.last_seen "
          "RETURNING nickname, points",
          {v.game, v.player_id, nickname, points, v.country, v.gamedata, now, skeleton});
      // Both rows hold nickname and points in the same order, so they compare whole. A player
      // stored as "Ann" with 500 who registers "Ann" with 300 stays at 500 and gets no audit
      // entry, though country, gamedata and last_seen were updated.
      if (before.empty() || before.front() != after.front())
        record(c, v.game, v.player_id, v.now_ms, before.empty() ? "new" : "registration", after.front()[0],
               after.front()[1], v.network);
    });
  } catch (const DbError& e) {
    // A clash on (game, player_id) is absorbed by ON CONFLICT, so a violation arriving here comes
    // from another unique constraint. Other database errors go on to the caller.
    if (e.unique_violation()) return false;
    throw;
  }
  return true;
}

std::optional<PlayerRow> PlayerStore::update_score(const PlayerVisit& v) {
  const std::string points = std::to_string(v.points);
  const std::string now = std::to_string(v.now_ms);
  const std::string returning = std::string(" RETURNING ") + kColumns;
  return db_.write([&](Connection& c) -> std::optional<PlayerRow> {
    // Raised: a change to keep. Otherwise only the record and the visit are stored.
    const auto raised = c.query(
        "UPDATE players SET points = $3, gamedata = $4, country = $5, last_seen = $6 "
        "WHERE game = $1 AND player_id = $2 AND points < $3" +
            returning,
        {v.game, v.player_id, points, v.gamedata, v.country, now});
    if (!raised.empty()) {
      PlayerRow row = to_player(raised.front());
      record(c, v.game, v.player_id, v.now_ms, "score", row.nickname, points, v.network);
      return row;
    }
    // Reached when the points are not strictly higher or the player is unknown. With 500 stored, a
    // visit with 500 lands here: the points stay, the other fields are refreshed and no audit
    // entry is made. An unknown player matches neither update.
    const auto kept = c.query(
        "UPDATE players SET gamedata = $3, country = $4, last_seen = $5 WHERE game = $1 AND player_id = $2" + returning,
        {v.game, v.player_id, v.gamedata, v.country, now});
    if (kept.empty()) return std::nullopt;
    return to_player(kept.front());
  });
}

std::vector<PlayerRow> PlayerStore::top(const std::string& game, int limit) {
  // On equal points the player seen first ranks higher; player_id settles what is still tied, so
  // the order is the same on each read.
  const std::string sql = std::string("SELECT ") + kColumns +
                          " FROM players WHERE game = $1 ORDER BY points DESC, first_seen, player_id LIMIT $2";
  return db_.read([&](Connection& c) {
    std::vector<PlayerRow> out;
    for (const Row& r : c.query(sql, {game, std::to_string(limit)})) out.push_back(to_player(r));
    return out;
  });
}

std::optional<PlayerRow> PlayerStore::find(const std::string& game, const std::string& player_id) {
  const std::string sql = std::string("SELECT ") + kColumns + " FROM players WHERE game = $1 AND player_id = $2";
  return db_.read([&](Connection& c) -> std::optional<PlayerRow> {
    const auto rows = c.query(sql, {game, player_id});
    if (rows.empty()) return std::nullopt;
    return to_player(rows.front());
  });
}

bool PlayerStore::set(const std::string& game, const std::string& player_id, const std::string& nickname,
                      const std::string& skeleton, std::optional<std::int64_t> points, std::int64_t now_ms,
                      std::string_view kind) {
  return db_.write([&](Connection& c) {
    // Empty text in $5 means that the points stay, which keeps "not given" apart from a real 0. A
    // nickname clash is not caught here as in try_register(): it reaches the caller as a DbError.
    const auto after = c.query(
        "UPDATE players SET nickname = $3, skeleton = $4, legacy_id = '', "
        "points = CASE WHEN $5 = '' THEN points ELSE CAST($5 AS BIGINT) END "
        "WHERE game = $1 AND player_id = $2 RETURNING nickname, points",
        {game, player_id, nickname, skeleton, points ? std::to_string(*points) : std::string()});
    if (after.empty()) return false;
    // Recorded even when the new values equal the old ones, since no earlier state is read.
    record(c, game, player_id, now_ms, kind, after.front()[0], after.front()[1], "");
    return true;
  });
}

std::vector<PlayerChange> PlayerStore::history(const std::string& player_id, const std::string& game) {
  return db_.read([&](Connection& c) {
    std::vector<PlayerChange> out;
    // An empty $2 switches the game filter off.
    for (const Row& r : c.query("SELECT game, at, kind, nickname, points, network FROM player_changes "
                                "WHERE player_id = $1 AND ($2 = '' OR game = $2) ORDER BY game, id",
                                {player_id, game}))
      out.push_back({r[0], std::stoll(r[1]), r[2], r[3], std::stoll(r[4]), r[5]});
    return out;
  });
}

bool PlayerStore::remove(const std::string& game, const std::string& player_id) {
  return db_.write([&](Connection& c) {
    // RETURNING makes a deleted row visible as a result row, which tells a removal from an unknown
    // player. No audit entry is added here.
    return !c.query("DELETE FROM players WHERE game = $1 AND player_id = $2 RETURNING player_id", {game, player_id})
                .empty();
  });
}

}  // namespace rcserver
