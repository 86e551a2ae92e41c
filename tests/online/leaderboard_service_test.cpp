// The forms of the four request kinds and the reading of a player list.
#include "online/leaderboard_service.hpp"

#include <gtest/gtest.h>

namespace rc {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The record still says "Old" while "New" is being registered, so the first form must take the
// nickname from its argument and leave the old one inside gamedata. Zero points are sent as "0",
// not left out.
TEST(LeaderboardServiceTest, EachKindCarriesItsFieldsInOrder) {
  QuorelGameData gdt;
  gdt.poin = 0;
  gdt.nickname = "Old";
  gdt.playerid = "54321";
  const std::string json = gdt.to_json();
  EXPECT_EQ(registration_with_points_form(gdt, "New", "g").fields(), (Fields{{"playerid", "54321"},
                                                                             {"initialscore", "0"},
                                                                             {"newnickname", "New"},
                                                                             {"gamename", "g"},
                                                                             {"gamedata", json}}));
  EXPECT_EQ(registration_form(gdt, "g").fields(),
            (Fields{{"playerid", "54321"}, {"newnickname", "Old"}, {"gamename", "g"}, {"gamedata", json}}));
  EXPECT_EQ(score_update_form(gdt, "g").fields(),
            (Fields{{"playerupdate", "54321"}, {"score", "0"}, {"gamename", "g"}, {"gamedata", json}}));
  EXPECT_EQ(player_list_form(gdt, "g").fields(), (Fields{{"playerid", "54321"}, {"loadplayers", "g"}}));
}

TEST(LeaderboardServiceTest, PlayerListRowsAndTheOwnRow) {
  struct Case {
    std::string body;
    std::vector<std::string> flags;  // one per row
    std::vector<bool> own;
  };
  // Empty pieces between "@" signs give no row, and an empty flag becomes "id". The fourth field
  // must equal the player's id exactly: "12345 " and "112345" both fail for "12345". Fields after
  // the fourth are ignored.
  const std::vector<Case> cases{
      {"", {}, {}},
      {"@@@", {}, {}},
      {"de,Ann,120,111@", {"de"}, {false}},
      {",Bob,0012,12345", {"id"}, {true}},
      {"fr,Cy,5,12345 @nl,Di,4,12345@it,Ed,3,112345", {"fr", "nl", "it"}, {false, true, false}},
      {"us,Fay,9,12345,extra,more@@jp,Gus", {"us", "jp"}, {true, false}},
  };
  for (const auto& c : cases) {
    const auto rows = read_player_list(c.body, "12345").rows;
    // Stops the test on a wrong count, since the loop below indexes the expected values by row.
    ASSERT_EQ(rows.size(), c.flags.size()) << c.body;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].flag, c.flags[i]) << c.body;
      EXPECT_EQ(rows[i].own, c.own[i]) << c.body << " row " << i;
    }
  }
  const auto rows = read_player_list(",Bob,0012,12345@jp,Gus", "12345").rows;
  EXPECT_EQ(rows[0].nickname, "Bob");
  EXPECT_EQ(rows[0].points, "0012");
  // The count of fields tells a short row from one whose points were sent empty.
  EXPECT_EQ(rows[1].fields, 2u);
  EXPECT_EQ(rows[1].nickname, "Gus");
  EXPECT_EQ(rows[1].points, "");
}

// Every row is followed by an extra "@", and these blanks must not count: of 131,000 rows 1,000
// are kept and exactly 130,000 dropped.
TEST(PlayerListTest, OnlyTheFirstThousandRowsAreKeptAndTheRestCounted) {
  std::string body;
  for (int i = 0; i < 131'000; ++i) body += "de,P" + std::to_string(i) + "," + std::to_string(i) + ",1@@";
  const PlayerList list = read_player_list(body, "1");
  ASSERT_EQ(list.rows.size(), kMaxListRows);
  EXPECT_EQ(list.dropped, 131'000 - kMaxListRows);
  EXPECT_EQ(list.rows.back().nickname, "P999");
  // With a limit of 2, "c" is the one row dropped. In the next body only blanks follow the second
  // row, so nothing is.
  EXPECT_EQ(read_player_list("a@b@c", "1", 2).dropped, 1u);
  EXPECT_EQ(read_player_list("a@b@@", "1", 2).dropped, 0u);
}

}  // namespace
}  // namespace rc
