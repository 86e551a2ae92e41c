// The leaderboard panel against a test server: opening, score update, list, rows and flags,
// failures, and closing while a reply is held.
#include <gtest/gtest.h>

#include "economy/quorel_coins.hpp"
#include "online/leaderboard_row.hpp"
#include "online/quorel_leaderboard.hpp"
#include "online/quorel_leaderboard_panel.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text.hpp"
#include "tests/online/online_fixture.hpp"

namespace rc::test {
namespace {

// Both lookups go by name and give the first match among all objects, so with two panels open they
// still reach only one of them. A test that opens more than one has to walk the scene's roots
// itself.
class LeaderboardPanelTest : public OnlineTest {
 protected:
  // The press goes through the active client, and the single frame lets the new panel run once
  // before a test looks at it. Any reply comes in later frames.
  void open_panel() {
    QuorelLeaderboard::instance->ShowLeaderboard();
    frame();
  }
  GameObject* panel() const { return find_anywhere("LeaderboardPanel"); }
  GameObject* rows() const { return find_anywhere("LeaderboardRows"); }
  std::string text_of(const std::string& name) const {
    GameObject* o = find_anywhere(name);
    return o && o->get_component<Text>() ? o->get_component<Text>()->text : "<none>";
  }
  // An object that does not exist counts as not shown, so a false result alone does not prove that
  // the object is there but hidden.
  bool shown(const std::string& name) const {
    GameObject* o = find_anywhere(name);
    return o && o->active_in_hierarchy();
  }
};

// The wallet holds 500 and the record 300, so the two differ and the checks can tell which of them
// was sent.
TEST_F(LeaderboardPanelTest, OpeningWithANicknameSendsThePointsThenListsThePlayers) {
  start(500, 300, "Ace");
  server.on(kLeaderboardPath, TestReply::text("updated"));
  open_panel();
  // The points were raised to the balance, saved and shown.
  EXPECT_EQ(GameManager::gdt->poin, 500);
  // The search is for the exact JSON text without blanks, so it also depends on how the record is
  // written out.
  EXPECT_NE(prefs->get_string("gamedata", "").find("\"poin\":500"), std::string::npos);
  EXPECT_EQ(text_of("PlayerNickname"), "Ace");
  EXPECT_EQ(text_of("PlayerPoints"), "500");
  EXPECT_FALSE(shown("NicknameEntry"));
  EXPECT_FALSE(shown("LeaderboardList"));
  EXPECT_TRUE(shown("LeaderboardLoading"));

  // Waiting for the log line as well as the request makes sure the update has been answered before
  // the server's reply is switched to the list.
  ASSERT_TRUE(
      run_until([&] { return leaderboard_requests().size() == 1 && log.contains("SubmitNs Result : updated"); }));
  const RecordedRequest update = leaderboard_requests()[0];
  EXPECT_EQ(field_names(update), (std::vector<std::string>{"playerupdate", "score", "gamename", "gamedata"}));
  EXPECT_EQ(field(update, "playerupdate"), "12345");
  EXPECT_EQ(field(update, "score"), "500");
  EXPECT_EQ(field(update, "gamename"), "testgame");
  // The record is written out again here, so this holds only while nothing has changed it since
  // the update was sent.
  EXPECT_EQ(field(update, "gamedata"), GameManager::gdt->to_json());

  // Two seconds after the reply the list request goes out.
  const std::string list = "de,Ace,500,12345@,Bob,0012,777@zz,Cy,7,12345@../UI,Di,1,12345 @";
  server.on(kLeaderboardPath, TestReply::text(list));
  // Read at the end of the frame that logged the reply. The lower limit gives 1e-6 for rounding in
  // the summed frame times, the upper one leaves ten frames of 0.02 s.
  const double replied = engine().time();
  ASSERT_TRUE(run_until([&] { return leaderboard_requests().size() == 2; }));
  EXPECT_GE(engine().time() - replied, 2.0 - 1e-6);
  EXPECT_LT(engine().time() - replied, 2.2);
  EXPECT_EQ(field_names(leaderboard_requests()[1]), (std::vector<std::string>{"playerid", "loadplayers"}));
  EXPECT_EQ(field(leaderboard_requests()[1], "loadplayers"), "testgame");

  // The list's last "@" ends the fourth row and does not begin a fifth.
  ASSERT_TRUE(run_until([&] { return rows()->children().size() == 4; }));
  EXPECT_TRUE(log.contains("FetchLeaderboard Result : " + list));
  EXPECT_TRUE(shown("LeaderboardList"));
  EXPECT_FALSE(shown("LeaderboardLoading"));
  struct Row {
    std::string nickname, points;
    bool own;
    std::string sprite;
  };
  // Bob's country is empty and falls back to "id", and his points keep their zeros because they
  // stay text. Di's id is "12345 " with a trailing blank, which does not equal "12345", so that
  // row is not the player's own.
  const std::vector<Row> expected{
      {"Ace", "500", true, "flags/de"},
      {"Bob", "0012", false, "flags/id"},
      {"Cy", "7", true, ""},   // no picture for "zz": the plain flag
      {"Di", "1", false, ""},  // a code that would leave the flags folder finds nothing
  };
  run_seconds(0.6);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The assertion ends the test before a row without this component is dereferenced.
    const auto* info = rows()->child(i)->get_component<LdbPlayerInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->nickname->get_component<Text>()->text, expected[i].nickname) << i;
    EXPECT_EQ(info->score->get_component<Text>()->text, expected[i].points) << i;
    EXPECT_EQ(info->green->active_self(), expected[i].own) << i;
    const Image* flag = info->flag->get_component<Image>();
    EXPECT_EQ(flag->sprite, expected[i].sprite) << i;
    if (expected[i].sprite.empty()) {
      EXPECT_EQ(flag->color, LdbPlayerInfo::kPlaceholderColor) << i;
    }
  }
}

// A list without rows is a list: shown empty, with the loading indicator gone.
TEST_F(LeaderboardPanelTest, AListReplyWithoutRowsShowsAnEmptyList) {
  // Two rows are listed first, so the empty replies have something to clear and a count of zero
  // means that the old rows went away.
  start(0, 10, "Ace");
  server.on(kLeaderboardPath, TestReply::text("de,Ace,10,12345@,Bob,5,777@"));
  open_panel();
  ASSERT_TRUE(run_until([&] { return rows()->children().size() == 2; }));
  for (const std::string reply : {"", "@@"}) {
    SCOPED_TRACE(reply);
    server.on(kLeaderboardPath, TestReply::text(reply));
    // Without this, the empty reply's search text, "FetchLeaderboard Result : ", would already
    // match the line from the opening, and the wait would end before the new reply came.
    log.clear();
    panel()->get_component<QuorelLeaderboardPanel>()->ReloadClp();
    // No frame has run since the call, so the reload must switch to the loading state at once.
    EXPECT_TRUE(shown("LeaderboardLoading"));
    ASSERT_TRUE(run_until([&] { return log.contains("FetchLeaderboard Result : " + reply); }));
    run_seconds(0.1);
    EXPECT_TRUE(shown("LeaderboardList"));
    EXPECT_FALSE(shown("LeaderboardLoading"));
    EXPECT_EQ(rows()->children().size(), 0u);
  }
}

// Here the record is ahead of the wallet, 300 against 200, and must keep its value. The empty
// nickname holds back the update and the list alike: three seconds is longer than the two that
// separate them, and still nothing is sent.
TEST_F(LeaderboardPanelTest, PointsNeverGoDownAndANewPlayerGetsTheNicknameEntry) {
  start(200, 300, "");
  open_panel();
  run_seconds(3.0);
  EXPECT_EQ(GameManager::gdt->poin, 300);
  EXPECT_EQ(text_of("PlayerPoints"), "300");
  EXPECT_TRUE(shown("NicknameEntry"));
  EXPECT_TRUE(shown("NicknameControls"));
  EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(LeaderboardPanelTest, AFailedRequestIsLoggedAndLeavesThePanelLoading) {
  start(0, 10, "Ace");
  server.on(kLeaderboardPath, TestReply::text("no such game", 500));
  open_panel();
  ASSERT_TRUE(run_until([&] { return log.contains("HTTP/1.1 500 Internal Server Error"); }));
  // Longer than the two seconds between a good update and its list request, so a list request that
  // wrongly followed would be counted below.
  run_seconds(3.0);
  EXPECT_EQ(leaderboard_requests().size(), 1u);  // no list request after a failed update
  EXPECT_EQ(log_count("SubmitNs Result : "), 0u);
  // The wait above has already found such a line, so this loop checks at least one entry. An HTTP
  // failure must be logged as ordinary information.
  for (const auto& e : log.entries())
    if (e.text.find("500") != std::string::npos) {
      EXPECT_EQ(e.level, LogLevel::Info) << e.text;
    }
  EXPECT_FALSE(shown("LeaderboardList"));
  EXPECT_TRUE(shown("LeaderboardLoading"));

  // A failed list request also keeps the loading text.
  server.on(kLeaderboardPath, TestReply::text("ok"));
  panel()->get_component<QuorelLeaderboardPanel>()->ReloadClp();
  // Set before another frame runs: the reload waits before it asks for the list, so its request
  // meets this reply and not the "ok".
  server.on(kLeaderboardPath, TestReply::text("gone", 404));
  ASSERT_TRUE(run_until([&] { return log.contains("HTTP/1.1 404 Not Found"); }));
  EXPECT_EQ(log_count("FetchLeaderboard Result : "), 0u);
  EXPECT_FALSE(shown("LeaderboardList"));
  EXPECT_TRUE(shown("LeaderboardLoading"));
}

// A list far longer than the service's top 100 keeps its first 1,000 rows, made a few a frame; a
// reload while they are made stops them.
TEST_F(LeaderboardPanelTest, AHugeListKeepsItsFirstRowsAndBuildsThemOverFrames) {
  start(0, 10, "Ace");
  std::string list;
  for (int i = 0; i < 40'000; ++i) list += "de,P" + std::to_string(i) + "," + std::to_string(i) + ",12345@";
  server.on(kLeaderboardPath, TestReply::text(list));
  open_panel();
  // The wait ends with the first frame that has rows, so the count below is exactly one frame's
  // batch.
  ASSERT_TRUE(run_until([&] { return !rows()->children().empty(); }));
  EXPECT_EQ(rows()->children().size(), QuorelLeaderboardPanel::kRowsPerFrame);
  EXPECT_TRUE(log.contains("FetchLeaderboard: the list has more than 1000 rows; 39000 were dropped"));
  // Starts at 1 because the frame that made the first batch has already run.
  std::size_t frames = 1;
  while (rows()->children().size() < kMaxListRows) {
    const std::size_t before = rows()->children().size();
    frame();
    ++frames;
    ASSERT_LE(rows()->children().size() - before, QuorelLeaderboardPanel::kRowsPerFrame);
  }
  // Holds only if each frame makes a full batch and kRowsPerFrame divides the 1,000 rows evenly,
  // since the division drops a remainder.
  EXPECT_EQ(frames, kMaxListRows / QuorelLeaderboardPanel::kRowsPerFrame);
  // Ten more frames, to show that building stops at the limit.
  run_seconds(0.2);
  ASSERT_EQ(rows()->children().size(), kMaxListRows);
  EXPECT_EQ(rows()->children().back()->get_component<LdbPlayerInfo>()->nickname->get_component<Text>()->text, "P999");

  // A reload in the middle of the building: the old rows stop coming.
  server.on(kLeaderboardPath, TestReply::held(""));
  panel()->get_component<QuorelLeaderboardPanel>()->ReloadClp();
  frame();
  // The reply is held, so nothing can refill the list, and one frame is enough for the old rows to
  // be gone.
  EXPECT_EQ(rows()->children().size(), 0u);
}

TEST_F(LeaderboardPanelTest, ClosingThePanelDropsAHeldReply) {
  start(0, 10, "Ace");
  server.on(kLeaderboardPath, TestReply::held("late"));
  open_panel();
  ASSERT_TRUE(server.wait_for_requests(1));
  EXPECT_EQ(net().in_flight(), 1u);
  ASSERT_TRUE(click_button(engine(), "CloseLeaderboardButton"));
  frame();
  EXPECT_FALSE(panel());
  // Closing must end the request itself, not merely ignore its answer.
  EXPECT_EQ(net().in_flight(), 0u);
  server.release_held();
  // Long enough for a routine that outlived its panel to log the late reply and send the list
  // request two seconds later.
  run_seconds(3.0);
  EXPECT_EQ(log_count("SubmitNs Result : "), 0u);
  EXPECT_EQ(leaderboard_requests().size(), 1u);
}

TEST_F(LeaderboardPanelTest, TwoPressesOpenTwoPanelsWithTheirOwnRequests) {
  start(0, 10, "Ace");
  server.on(kLeaderboardPath, TestReply::text("de,Ace,10,12345@"));
  open_panel();
  open_panel();
  // Each panel sends its own update and list request, which makes four. The log prefix matches the
  // line of each of the two list replies.
  ASSERT_TRUE(run_until([&] { return leaderboard_requests().size() == 4 && log_count("FetchLeaderboard") == 2; }));
  int panels = 0, listed = 0;
  // A lookup by name would find the same panel twice, so the roots are walked and each panel's own
  // rows are added up.
  for (GameObject* r : engine().roots())
    if (r->name() == "LeaderboardPanel") {
      ++panels;
      listed += int(r->find_child("LeaderboardRows")->children().size());
    }
  EXPECT_EQ(panels, 2);
  EXPECT_EQ(listed, 2);
}

TEST_F(LeaderboardPanelTest, ToggleGoShowsAndHidesTheNicknameEntry) {
  start(0, 10, "Ace");
  // The held reply keeps the update pending, so only the button changes the panel during the test.
  server.on(kLeaderboardPath, TestReply::held(""));
  open_panel();
  ASSERT_TRUE(click_button(engine(), "ChangeNicknameButton"));
  frame();
  EXPECT_TRUE(shown("NicknameEntry"));
  // The entry starts with the player's nickname, so it serves to change it.
  EXPECT_EQ(find_anywhere("NicknameField")->get_component<InputField>()->text(), "Ace");
  ASSERT_TRUE(click_button(engine(), "ChangeNicknameButton"));
  frame();
  EXPECT_FALSE(shown("NicknameEntry"));
}

}  // namespace
}  // namespace rc::test
