// The leaderboard over HTTPS on loopback, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <sstream>

#include "server/admin.hpp"
#include "server/database.hpp"
#include "server/player_store.hpp"
#include "server/sqlite_connection.hpp"
#include "server/text_rules.hpp"
#include "tests/server/server_fixture.hpp"

namespace rctest {
namespace {

// Sends the leaderboard's three kinds of form to a running server and checks the answers:
// newnickname registers a player, playerupdate reports points and loadplayers asks for a game's
// list. The effect of a write is read back through a list request, whose body rows_of splits into
// rows. Each test calls start() before its first request and runs once for each database, so both
// have to answer alike.
httplib::Params registration(const std::string& id, const std::string& nickname, const std::string& game = "g1") {
  return {{"playerid", id}, {"newnickname", nickname}, {"gamename", game}, {"gamedata", "{}"}};
}
httplib::Params registration_with_points(const std::string& id, const std::string& nickname,
                                         const std::string& points) {
  auto form = registration(id, nickname);
  form.emplace("initialscore", points);
  return form;
}
httplib::Params score(const std::string& id, const std::string& points, const std::string& gamedata = "{}") {
  return {{"playerupdate", id}, {"score", points}, {"gamename", "g1"}, {"gamedata", gamedata}};
}
httplib::Params list(const std::string& id, const std::string& game = "g1") {
  return {{"playerid", id}, {"loadplayers", game}};
}

std::vector<std::string> rows_of(const std::string& body) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  // Each row is closed by @, so the search stops with start just past the last one. An empty body
  // gives no rows and passes the check below, while text after the last @ fails it.
  for (std::size_t at; (at = body.find('@', start)) != std::string::npos; start = at + 1)
    rows.push_back(body.substr(start, at - start));
  EXPECT_EQ(start, body.size()) << "the list ends in @";
  return rows;
}

using LeaderboardTest = ServerTest;

TEST_P(LeaderboardTest, RegistrationAnswersTheCleanedNicknameUniqueWithinTheGame) {
  start();
  struct Case {
    std::string id, requested, game, answer;
  };
  const Case cases[] = {
      {"11111", "Ace", "g1", "Ace"},
      {"22222", "Ace", "g1", "Ace2"},
      {"33333", " Ace ", "g1", "Ace3"},
      {"11111", "Ace", "g1", "Ace"},  // a player asking for its own name keeps it
      {"44444", "Ace", "g2", "Ace"},  // other game, other names
      {"55555", "a,b@c", "g1", "abc"},
      {"66666", "@@", "g1", "Pilot66666"},
      {"77777", "x\ty", "g1", "Pilot77777"},
      {"12121", "ABCDEFGHIJKLMNOPQRST", "g1", "ABCDEFGHIJKLMNOPQ"},
      {"13131", "ABCDEFGHIJKLMNOPQ", "g1", "ABCDEFGHIJKLMNOP2"},
      {"22222", "Bee", "g1", "Bee"},  // renaming frees the old name
      {"14141", "Ace", "g1", "Ace2"},
      // Names that read the same are one name: case, look-alike letters, invisible characters.
      {"15151", "ACE", "g1", "ACE4"},
      {"16161", "\u202E\u0430ce\u200B", "g1", "\u0430ce5"},  // Cyrillic a, direction override
      {"17171", "Admin", "g1", "Admin"},
      {"18181", "\u0410dmin", "g1", "\u0410dmin2"},
      {"19191", "ADMIN", "g1", "ADMIN3"},
      {"21212", "\u3164\u3164\u3164", "g1", "Pilot21212"},
      {"17171", "ADMIN", "g1", "ADMIN"},  // its own name in capitals
  };
  for (const Case& c : cases) {
    const Answer a = leaderboard(registration(c.id, c.requested, c.game));
    EXPECT_EQ(a.status, 200) << c.requested;
    EXPECT_EQ(a.body, c.answer) << c.id << " asked for " << c.requested;
  }
  const Answer listed = leaderboard(list("11111"));
  EXPECT_EQ(listed.body.find('\n'), std::string::npos);
  EXPECT_EQ(rows_of(listed.body).size(), 15u);
}

// A database from before nicknames were unique by how they read: look-alike nicknames already
// stored stay with their players; nobody new gets one. Its presence rows lose their addresses.
TEST_P(LeaderboardTest, AnOlderDatabaseKeepsItsLookAlikeNicknamesButGivesNoNewOne) {
  {
    std::unique_ptr<rcserver::Connection> c;
    if (GetParam() == "sqlite")
      c = std::make_unique<rcserver::SqliteConnection>(db_);
    else
      c = std::make_unique<rcserver::PgConnection>(db_);
    c->execute(
        "CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES (1);"
        "CREATE TABLE players (game TEXT NOT NULL, player_id TEXT NOT NULL, nickname TEXT NOT NULL,"
        " points BIGINT NOT NULL, country TEXT NOT NULL DEFAULT '', gamedata TEXT NOT NULL DEFAULT '',"
        " first_seen BIGINT NOT NULL, last_seen BIGINT NOT NULL, PRIMARY KEY (game, player_id));"
        "CREATE UNIQUE INDEX players_nickname ON players (game, nickname);"
        "CREATE INDEX players_rank ON players (game, points DESC, first_seen, player_id);"
        "CREATE TABLE ads (id INTEGER PRIMARY KEY, tag TEXT NOT NULL, link TEXT NOT NULL, image TEXT NOT NULL,"
        " clicks BIGINT NOT NULL DEFAULT 0, created BIGINT NOT NULL);"
        "CREATE TABLE ad_images (name TEXT PRIMARY KEY, content_type TEXT NOT NULL, data BYTEA NOT NULL);"
        "CREATE TABLE pings_daily (trackid TEXT NOT NULL, day TEXT NOT NULL, pings BIGINT NOT NULL,"
        " PRIMARY KEY (trackid, day));"
        "CREATE TABLE presence (trackid TEXT NOT NULL, client TEXT NOT NULL, last_seen BIGINT NOT NULL,"
        " PRIMARY KEY (trackid, client));"
        "INSERT INTO players VALUES ('g1', '11111', 'Admin', 30, '', '{}', 1, 1),"
        " ('g1', '22222', 'ADMIN', 20, '', '{}', 2, 2), ('g1', '33333', 'Ad\u200Bmin', 10, '', '{}', 3, 3),"
        " ('g2', '11111', 'ADMIN', 5, '', '{}', 4, 4);"
        "INSERT INTO presence VALUES ('abc', '203.0.113.7', 1800000000005), ('abc', '203.0.113.9', 1800000000007);");
  }
  start();
  // Presence rows keep only the client's network.
  const auto presence = rcserver::Database(db_).read(
      [](rcserver::Connection& c) { return c.query("SELECT trackid, client, last_seen FROM presence"); });
  EXPECT_EQ(presence, (std::vector<rcserver::Row>{{"abc", "203.0.113.0/24", "1800000000007"}}));
  EXPECT_EQ(rows_of(leaderboard(list("1")).body),
            (std::vector<std::string>{",Admin,30,-", ",ADMIN,20,-", ",Ad\u200Bmin,10,-"}));
  EXPECT_EQ(leaderboard(registration("44444", "admin")).body, "admin2");
  EXPECT_EQ(leaderboard(registration("22222", "ADMIN")).body, "ADMIN");  // its own name stays
  EXPECT_EQ(leaderboard(registration("33333", "Ad\u200Bmin")).body, "Admin3");
  EXPECT_EQ(leaderboard(registration("55555", "Ace", "g2")).body, "Ace");
  EXPECT_EQ(leaderboard(registration("22222", "Bee")).body, "Bee");
  EXPECT_EQ(leaderboard(registration("66666", "ADMIN")).body, "ADMIN4");  // held by 11111 still
}

TEST_P(LeaderboardTest, PointsOnlyEverRise) {
  start();
  EXPECT_EQ(leaderboard(registration_with_points("11111", "Ace", "50")).body, "Ace");
  struct Step {
    httplib::Params form;
    std::string row;
  };
  // A lower score is accepted with status 200 but changes nothing, whether it comes from an update
  // or a new registration: 40 leaves 50 in place and 60 leaves 70. The last step is the largest
  // score allowed.
  const Step steps[] = {
      {score("11111", "40"), ",Ace,50,11111"},
      {score("11111", "70"), ",Ace,70,11111"},
      {score("11111", "0"), ",Ace,70,11111"},
      {registration_with_points("11111", "Ace", "60"), ",Ace,70,11111"},
      {registration("11111", "Ace"), ",Ace,70,11111"},
      {registration_with_points("11111", "Ace", "2147483647"), ",Ace,2147483647,11111"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(leaderboard(s.form).status, 200);
    EXPECT_EQ(rows_of(leaderboard(list("11111")).body), std::vector<std::string>{s.row});
  }
}

TEST_P(LeaderboardTest, ScoreFromAnUnknownPlayerRegistersTheRecordsNickname) {
  start();
  EXPECT_EQ(leaderboard(registration("11111", "Zed")).body, "Zed");
  EXPECT_EQ(leaderboard(score("22222", "5", R"({"poin":5,"nickname":"Zed","playerid":"22222"})")).status, 200);
  EXPECT_EQ(leaderboard(score("33333", "7", "not json")).status, 200);
  EXPECT_EQ(rows_of(leaderboard(list("1")).body),
            (std::vector<std::string>{",Pilot33333,7,-", ",Zed2,5,-", ",Zed,0,-"}));
}

TEST_P(LeaderboardTest, ListsTheTop100ByPointsThenTheAskingPlayersOwnRow) {
  start();
  // Players 10001..10105 with points 1..105, and 10106 tied with 10105 but later.
  for (int i = 1; i <= 106; ++i) {
    const std::string id = std::to_string(10000 + i);
    ASSERT_EQ(leaderboard(registration_with_points(id, "P" + id, std::to_string(std::min(i, 105)))).status, 200);
  }
  const auto top = rows_of(leaderboard(list("10050")).body);
  ASSERT_EQ(top.size(), 100u);
  // Only the asking player's own row carries its id: the others carry a stand-in nobody holds.
  EXPECT_EQ(top[0], ",P10105,105,-");
  EXPECT_EQ(top[1], ",P10106,105,-");
  EXPECT_EQ(top[2], ",P10104,104,-");
  EXPECT_EQ(top[56], ",P10050,50,10050");
  EXPECT_EQ(top[99], ",P10007,7,-");
  EXPECT_EQ(rows_of(leaderboard(list("10104")).body)[56], ",P10050,50,-");

  const auto outside = rows_of(leaderboard(list("10001")).body);
  ASSERT_EQ(outside.size(), 101u);
  EXPECT_EQ(outside[100], ",P10001,1,10001");

  EXPECT_EQ(rows_of(leaderboard(list("99999")).body).size(), 100u);  // unknown asker: no own row
  EXPECT_EQ(leaderboard(list("10001", "empty-game")).body, "");
}

// The top of the list is kept between writes; each write that changes it must show in the next list.
TEST_P(LeaderboardTest, TheListFollowsEachWriteThatChangesTheTop) {
  start();
  for (int i = 1; i <= 105; ++i) {
    const std::string id = std::to_string(10000 + i);
    ASSERT_EQ(leaderboard(registration_with_points(id, "P" + id, std::to_string(i))).status, 200);
  }
  // 10001..10005 are outside the top 100 (points 1..5), whose lowest row is P10006 with 6.
  struct Step {
    httplib::Params write;
    std::size_t at;  // the row of the top 100 the write shows in
    std::string row;
  };
  const Step steps[] = {
      {score("10002", "4"), 99, ",P10006,6,-"},     // stays outside: the top is unchanged
      {score("10001", "200"), 0, ",P10001,200,-"},  // enters first; P10006 drops out
      {score("10003", "7"), 99, ",P10003,7,-"},     // ties the lowest, seen before P10007
      {score("10050", "51"), 55, ",P10050,51,-"},   // a listed player's points rise
      {registration("10105", "Zed"), 1, ",Zed,105,-"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.row);
    ASSERT_EQ(rows_of(leaderboard(list("10090")).body).size(), 100u);  // the top is read before the write
    ASSERT_EQ(leaderboard(s.write).status, 200);
    const auto top = rows_of(leaderboard(list("10090")).body);
    ASSERT_EQ(top.size(), 100u);
    EXPECT_EQ(top[s.at], s.row);
    // The cached top, changed in place by the write, reads as the database's own (asked for by a
    // player nobody holds, so that every row carries the stand-in).
    rcserver::Database db(db_);
    std::vector<std::string> stored;
    for (const auto& r : rcserver::PlayerStore(db).top("g1", 100))
      stored.push_back(r.country + "," + r.nickname + "," + std::to_string(r.points) + ",-");
    EXPECT_EQ(rows_of(leaderboard(list("99999")).body), stored);
  }
  EXPECT_EQ(rows_of(leaderboard(list("10002")).body).back(), ",P10002,4,10002");  // the own row is current

  // The own row of an asker outside the top is kept between lists too: each of its writes shows.
  const std::pair<httplib::Params, std::string> own_steps[] = {
      {score("10004", "5"), ",P10004,5,10004"},  // raised, still outside the top
      {score("10004", "3"), ",P10004,5,10004"},  // not raised
      {registration("10004", "Quill"), ",Quill,5,10004"},
  };
  for (const auto& [write, row] : own_steps) {
    SCOPED_TRACE(row);
    ASSERT_EQ(rows_of(leaderboard(list("10004")).body).size(), 101u);
    ASSERT_EQ(leaderboard(write).status, 200);
    EXPECT_EQ(rows_of(leaderboard(list("10004")).body).back(), row);
  }
}

TEST_P(LeaderboardTest, BadRequestsGet400WithAReasonAndStoreNothing) {
  start();
  const std::string big(5000, 'x');
  // The forms cover missing fields, ids, game names and scores in the wrong form, values that are
  // too long, a byte that isn't valid UTF-8, and two kinds of request in one form. Params is a
  // multimap, so the form with two newnickname entries really sends both. The score 2147483648 is
  // one above the largest allowed.
  const httplib::Params bad[] = {
      {},
      {{"gamename", "g1"}},
      {{"playerid", "11111"}, {"initialscore", "5"}, {"gamename", "g1"}, {"gamedata", "{}"}},
      {{"playerid", "11111"}, {"newnickname", "Ace"}, {"gamename", "g1"}},
      {{"playerid", "11111"}, {"newnickname", "Ace"}, {"gamedata", "{}"}},
      {{"newnickname", "Ace"}, {"gamename", "g1"}, {"gamedata", "{}"}},
      {{"playerid", "abc"}, {"newnickname", "Ace"}, {"gamename", "g1"}, {"gamedata", "{}"}},
      {{"playerid", "11111"}, {"newnickname", "Ace"}, {"gamename", "g@1"}, {"gamedata", "{}"}},
      {{"playerid", "11111"}, {"newnickname", "Ace"}, {"gamename", "g1"}, {"gamedata", big}},
      {{"playerid", "11111"}, {"newnickname", std::string(300, 'A')}, {"gamename", "g1"}, {"gamedata", "{}"}},
      {{"playerid", "11111"}, {"newnickname", "Ace"}, {"gamename", "g1"}, {"gamedata", "\xFF"}},
      {{"playerid", "11111"}, {"newnickname", "Ace"}, {"initialscore", "many"}, {"gamename", "g1"}, {"gamedata", "{}"}},
      {{"playerid", "11111"}, {"newnickname", "Ace"}, {"newnickname", "Bee"}, {"gamename", "g1"}, {"gamedata", "{}"}},
      {{"playerid", "11111"}, {"newnickname", "Ace"}, {"loadplayers", "g1"}},
      {{"playerupdate", "11111"}, {"gamename", "g1"}, {"gamedata", "{}"}},
      {{"playerupdate", "11111"}, {"score", "12a"}, {"gamename", "g1"}, {"gamedata", "{}"}},
      {{"playerupdate", "11111"}, {"score", "-5"}, {"gamename", "g1"}, {"gamedata", "{}"}},
      {{"playerupdate", "11111"}, {"score", "2147483648"}, {"gamename", "g1"}, {"gamedata", "{}"}},
      {{"playerupdate", "11111"}, {"score", ""}, {"gamename", "g1"}, {"gamedata", "{}"}},
      {{"loadplayers", "g1"}},
  };
  for (const auto& form : bad) {
    const Answer a = leaderboard(form);
    EXPECT_EQ(a.status, 400);
    // An empty body has to stop the test here: find would return npos and size() - 1 would wrap
    // round to the same value, so the next check would pass.
    ASSERT_FALSE(a.body.empty());
    EXPECT_EQ(a.body.find('\n'), a.body.size() - 1) << "one line: " << a.body;
  }
  // A body over 64 KiB is refused before it is read.
  EXPECT_EQ(leaderboard({{"playerid", "11111"}, {"loadplayers", std::string(70000, 'g')}}).status, 413);

  // Reads the store directly, without the server, to see that none of the refused forms left a
  // player in g1.
  rcserver::Database db(db_);
  EXPECT_TRUE(rcserver::PlayerStore(db).top("g1", 10).empty());
}

TEST_P(LeaderboardTest, RegistrationsAndUpdatesAreLimitedPerAddress) {
  auto o = options();
  o.registrations_per_minute = 3;
  o.updates_per_minute = 4;
  start(o);
  for (const char* id : {"11111", "22222", "33333"}) EXPECT_EQ(leaderboard(registration(id, "Ace")).status, 200);
  EXPECT_EQ(leaderboard(registration("44444", "Dee")).status, 429);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(leaderboard(score("11111", std::to_string(i))).status, 200);
  EXPECT_EQ(leaderboard(score("11111", "500")).status, 429);
  // Lists are not limited; nothing refused was stored.
  EXPECT_EQ(rows_of(leaderboard(list("11111")).body),
            (std::vector<std::string>{",Ace,4,11111", ",Ace2,0,-", ",Ace3,0,-"}));
}

// Every change of a nickname or points is kept, and the maker can set a player back to a time.
TEST_P(LeaderboardTest, ChangesAreKeptAndAPlayerCanBeSetBack) {
  start();
  ASSERT_EQ(leaderboard(registration_with_points("11111", "Ace", "10")).body, "Ace");
  ASSERT_EQ(leaderboard(score("11111", "50")).status, 200);
  ASSERT_EQ(leaderboard(score("11111", "40")).status, 200);  // no change: not kept
  ASSERT_EQ(leaderboard(registration("11111", "Hacked")).body, "Hacked");
  ASSERT_EQ(leaderboard(score("11111", "999999")).status, 200);
  ASSERT_EQ(leaderboard(registration("22222", "Ace")).body, "Ace");

  rcserver::Database db(db_);
  const auto changes = rcserver::PlayerStore(db).history("11111", "");
  struct Kept {
    std::string kind, nickname;
    std::int64_t points;
  };
  const Kept expected[] = {
      {"new", "Ace", 10}, {"score", "Ace", 50}, {"registration", "Hacked", 50}, {"score", "Hacked", 999999}};
  ASSERT_EQ(changes.size(), std::size(expected));
  for (std::size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].kind, expected[i].kind);
    EXPECT_EQ(changes[i].nickname, expected[i].nickname);
    EXPECT_EQ(changes[i].points, expected[i].points);
    EXPECT_EQ(changes[i].network, "127.0.0.0/24");
  }
  std::ostringstream out;
  rcserver::Admin admin(db, out);
  admin.player_history("11111", "");
  EXPECT_NE(out.str().find(rcserver::utc_time_text(changes[1].at_ms) + "\tg1\tscore\tAce\t50\t127.0.0.0/24\n"),
            std::string::npos)
      << out.str();

  // Back to after the score of 50: the nickname Ace is held by 22222 now.
  const std::string before_hack = rcserver::utc_time_text(changes[2].at_ms - 1);
  EXPECT_THROW(admin.revert_player("11111", "", before_hack), std::invalid_argument);
  admin.remove_player("g1", "22222");
  admin.revert_player("11111", "", before_hack);
  EXPECT_EQ(rows_of(leaderboard(list("11111")).body), std::vector<std::string>{",Ace,50,11111"});
  EXPECT_EQ(rcserver::PlayerStore(db).history("11111", "g1").back().kind, "revert");
  for (const char* bad : {"yesterday", "2027-13-01T00:00:00Z", "1970-01-01T00:00:00Z"})
    EXPECT_THROW(admin.revert_player("11111", "", bad), std::invalid_argument) << bad;
  EXPECT_THROW(admin.revert_player("99999", "", before_hack), std::invalid_argument);
}

// The database's name is also the end of the test's name, where GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, LeaderboardTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rctest
