// The leaderboard client's own requests: they carry the client's own game name (not the one of
// the active client), store the registered nickname as the service sent it, and log a failure
// as one ordinary line.
#include "online/quorel_leaderboard.hpp"

#include <gtest/gtest.h>

#include "tests/online/online_fixture.hpp"

namespace rc::test {
namespace {

class QuorelLeaderboardTest : public OnlineTest {
 protected:
  // "Leaderboard" (game "testgame") of the fixture, and a later client that takes the slot.
  void start_two_clients() {
    start(0, 0, "Old", R"(, {"name": "Later", "components": [{"type": "QuorelLeaderboard",
      "gameUniqueName": "latergame"}]})");
    ASSERT_EQ(QuorelLeaderboard::instance.get(), engine().find("Later")->get_component<QuorelLeaderboard>());
  }
  QuorelLeaderboard& own() { return *engine().find("Leaderboard")->get_component<QuorelLeaderboard>(); }
};

TEST_F(QuorelLeaderboardTest, ScoreUpdateAndRegistrationUseTheClientsOwnGameName) {
  start_two_clients();
  // The reply reaches the log with its control bytes escaped.
  server.on(kLeaderboardPath, TestReply::text("fine\x1b]0;pwned\x07\x1b[2J"));
  own().SubmitNewScore();
  ASSERT_TRUE(run_until([&] { return log_count("SubmitNs Result : fine\\x1b]0;pwned\\x07\\x1b[2J") == 1; }));
  const RecordedRequest update = leaderboard_requests().at(0);
  EXPECT_EQ(field_names(update), (std::vector<std::string>{"playerupdate", "score", "gamename", "gamedata"}));
  EXPECT_EQ(field(update, "score"), "0");
  EXPECT_EQ(field(update, "gamename"), "testgame");
  EXPECT_EQ(GameManager::gdt->nickname, "Old");

  // InitCl waits 1.5 s, then registers the nickname in the record; the answer becomes the
  // nickname and is saved.
  server.on(kLeaderboardPath, TestReply::text("Ace_2"));
  own().start_routine(own().InitCl());
  run_seconds(1.3);
  EXPECT_EQ(leaderboard_requests().size(), 1u);
  ASSERT_TRUE(run_until([&] { return log_count("SubmitInitialData Result : ") == 1; }));
  const RecordedRequest reg = leaderboard_requests().at(1);
  EXPECT_EQ(field_names(reg), (std::vector<std::string>{"playerid", "newnickname", "gamename", "gamedata"}));
  EXPECT_EQ(field(reg, "playerid"), "12345");
  EXPECT_EQ(field(reg, "newnickname"), "Old");
  EXPECT_EQ(field(reg, "gamename"), "testgame");
  EXPECT_EQ(GameManager::gdt->nickname, "Ace_2");
  EXPECT_NE(prefs->get_string("gamedata", "").find(R"("nickname":"Ace_2")"), std::string::npos);
}

TEST_F(QuorelLeaderboardTest, ARefusedConnectionIsOneOrdinaryLineAndChangesNothing) {
  start_two_clients();
  settings.values["leaderboard.url"] = "https://127.0.0.1:1/anonleader/v2.php";
  const std::size_t before = log.entries().size();
  own().start_routine(own().SubmitInitialData());
  ASSERT_TRUE(run_until([&] { return log.entries().size() > before && net().in_flight() == 0; }));
  run_seconds(0.5);
  ASSERT_EQ(log.entries().size(), before + 1);
  EXPECT_EQ(log.entries().back().level, LogLevel::Info);
  EXPECT_EQ(log_count("SubmitInitialData Result : "), 0u);
  EXPECT_EQ(GameManager::gdt->nickname, "Old");
}

TEST_F(QuorelLeaderboardTest, APanelWithoutAClientSaysSoAndSendsNothing) {
  start(0, 5, "Ace");
  engine().destroy(*engine().find("Leaderboard"));
  frame();
  ASSERT_FALSE(QuorelLeaderboard::instance);
  engine().instantiate(*resources.find("Online/LeaderboardPanel"));
  run_seconds(0.5);
  EXPECT_EQ(log_count("No QuorelLeaderboard in the scene: the leaderboard request is not sent"), 1u);
  EXPECT_EQ(server.request_count(), 0u);
}

}  // namespace
}  // namespace rc::test
