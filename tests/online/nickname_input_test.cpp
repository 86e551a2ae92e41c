// The nickname entry: the length rule with its alerts, the registration and its reaction, the
// random names.
#include "online/nickname_input.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "alerts/quorel_alert.hpp"
#include "online/quorel_leaderboard.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/text.hpp"
#include "tests/online/online_fixture.hpp"

namespace rc::test {
namespace {

using namespace std::string_literals;

// The two pointers are null until open_entry() has run, which needs start() first. They belong to
// the scene and are not freed here.
class NicknameInputTest : public OnlineTest {
 protected:
  // The lookup by name also reaches hidden objects, so this works for a player with a nickname,
  // whose entry starts hidden.
  void open_entry() {
    QuorelLeaderboard::instance->ShowLeaderboard();
    frame();
    frame();
    entry = find_anywhere("NicknameEntry")->get_component<NicknameInput>();
    input = find_anywhere("NicknameField")->get_component<InputField>();
  }
  bool shown(const std::string& name) const {
    GameObject* o = find_anywhere(name);
    return o && o->active_in_hierarchy();
  }
  NicknameInput* entry = nullptr;
  InputField* input = nullptr;
};

// The accepted range is 3 to 17 units, tried on both sides of each limit. An emoji is four bytes
// in UTF-8 but two units in UTF-16, so "a" with one emoji makes 3 and passes, while the emoji
// alone is refused.
TEST_F(NicknameInputTest, TheLengthRuleCountsUtf16UnitsAndRefusesWithItsAlert) {
  // The empty nickname keeps the opening from sending an update, so every request counted below is
  // a registration.
  start(0, 40, "");
  // Held, so that each registration stays pending and the waiting state can be checked before an
  // answer changes it.
  server.on(kLeaderboardPath, TestReply::held("Whatever"));
  open_entry();
  struct Case {
    std::string text;
    const char* alert_title;  // null: sent
  };
  const std::string seventeen(17, 'q');
  const std::vector<Case> cases{
      {"", "Nickname apaan tuh?"},
      {"ab", "Nickname apaan tuh?"},
      {"\xF0\x9F\x98\x80", "Nickname apaan tuh?"},  // one emoji: two units
      {std::string(18, 'q'), "Terlalu panjang!"},
      {"abcdefghijklmnop\xF0\x9F\x98\x80", "Terlalu panjang!"},  // 16 + 2 units
      {"abc", nullptr},
      {"   ", nullptr},
      {"a\xF0\x9F\x98\x80", nullptr},  // 3 units
      {seventeen, nullptr},
  };
  std::size_t sent = 0;
  for (const auto& c : cases) {
    input->set_text(c.text);
    // Cleared first, so the title left by the case before cannot pass for a new alert.
    QuorelAlert::me->alerttitle = "none";
    entry->SetNickname();
    frame();
    if (c.alert_title) {
      EXPECT_EQ(QuorelAlert::me->alerttitle, c.alert_title) << c.text;
      EXPECT_EQ(QuorelAlert::me->alertcontent, std::string(c.alert_title) == "Terlalu panjang!"
                                                   ? "Kepanjangan woi! Emangnya kereta!?"
                                                   : "Yang bener dong nickname nya...")
          << c.text;
      EXPECT_TRUE(shown("NicknameControls")) << c.text;
    } else {
      ++sent;
      ASSERT_TRUE(server.wait_for_requests(sent)) << c.text;
      // The text goes out unchanged: three blanks are sent as three blanks, not trimmed.
      EXPECT_EQ(field(leaderboard_requests().back(), "newnickname"), c.text);
      EXPECT_TRUE(shown("NicknameWaiting")) << c.text;
      EXPECT_FALSE(shown("NicknameControls")) << c.text;
      // Back to ready for the next case, as a reply would leave it.
      find_anywhere("NicknameControls")->set_active(true);
      // With both objects put back, the next accepted case has to make the switch to waiting
      // itself.
      find_anywhere("NicknameWaiting")->set_active(false);
    }
  }
  // The five refused texts must have sent nothing, so only the four accepted ones are counted.
  EXPECT_EQ(leaderboard_requests().size(), sent);
  // The refusals are the same in Indonesian and English: nothing translated them.
  EXPECT_EQ(find_anywhere("AlertTitle")->get_component<Text>()->text, "Nickname apaan tuh?");
}

TEST_F(NicknameInputTest, TheServiceAnswerBecomesTheNicknameAndTheListReloads) {
  start(0, 40, "Old");
  server.on(kLeaderboardPath, TestReply::text("ok"));
  open_entry();
  // A player with a nickname gets the panel with the entry hidden, so it is shown by hand.
  find_anywhere("NicknameEntry")->set_active(true);
  frame();
  ASSERT_TRUE(run_until([&] { return leaderboard_requests().size() >= 2; }));  // update and list of the opening
  // Lets the reply to the list arrive, so the opening is over before the requests are counted.
  run_seconds(0.2);
  // Also the index of the next request, which is how the registration is picked out below.
  const std::size_t before = leaderboard_requests().size();
  EXPECT_EQ(input->text(), "Old");

  // Differs from the "Ace" that is typed, so the checks can tell the service's answer from the
  // player's own text.
  server.on(kLeaderboardPath, TestReply::text("Ace_7"));
  input->set_text("Ace");
  entry->SetNickname();
  ASSERT_TRUE(run_until([&] { return GameManager::gdt->nickname == "Ace_7"; }));
  const RecordedRequest reg = leaderboard_requests()[before];
  EXPECT_EQ(field_names(reg),
            (std::vector<std::string>{"playerid", "initialscore", "newnickname", "gamename", "gamedata"}));
  EXPECT_EQ(field(reg, "initialscore"), "40");
  EXPECT_EQ(field(reg, "newnickname"), "Ace");
  // The record sent along was written before the answer came, so it still holds the old nickname.
  EXPECT_NE(field(reg, "gamedata").find("\"nickname\":\"Old\""), std::string::npos);
  EXPECT_TRUE(log.contains("SubmitInitialData Result : Ace_7"));
  EXPECT_NE(prefs->get_string("gamedata", "").find("\"Ace_7\""), std::string::npos);
  EXPECT_EQ(find_anywhere("PlayerNickname")->get_component<Text>()->text, "Ace_7");
  EXPECT_FALSE(shown("NicknameEntry"));
  // The entry around these two is hidden again, so shown() would be false for both. Their own
  // flags tell whether the entry is ready for its next use.
  EXPECT_TRUE(find_anywhere("NicknameControls")->active_self());
  EXPECT_FALSE(find_anywhere("NicknameWaiting")->active_self());
  EXPECT_FALSE(shown("LeaderboardList"));
  EXPECT_TRUE(shown("LeaderboardLoading"));
  EXPECT_EQ(find_anywhere("LeaderboardRows")->children().size(), 0u);
  // The list comes again 2 s later.
  const double at = engine().time();
  // Two more than before: the registration and one list request. The reload does not send the
  // score again.
  ASSERT_TRUE(run_until([&] { return leaderboard_requests().size() == before + 2; }));
  // The clock was read after the reload had begun, so the measured wait may fall a little short of
  // two seconds.
  EXPECT_GE(engine().time() - at, 2.0 - 0.05);
  EXPECT_EQ(field_names(leaderboard_requests().back()), (std::vector<std::string>{"playerid", "loadplayers"}));
}

// What a captive portal, a damaged body or a hostile server answers is no nickname: the
// registration fails as without a network, with one line, and the record keeps its nickname.
TEST_F(NicknameInputTest, AnAnswerThatIsNoNicknameFailsTheRegistration) {
  // Some literals are split because a hex escape takes in every hex digit after it: "\xa6"
  // followed directly by "7" would be read as one number. The s suffix keeps the zero byte, where
  // a plain literal would end. "ok" fails by length alone, with 2 units where 3 are needed.
  const std::string refused[] = {
      "",
      std::string(1 << 20, '\x1f'),
      "\0\xff"s,
      "\xe2\x80\xae"
      "Ace\x1b[2J" +
          std::string(3000, 'a'),
      "<!DOCTYPE html><html><head><title>Sign in to the Wi-Fi</title></head></html>",
      "Ace_7\n",
      "Ace\xe2\x81\xa6"
      "7",  // a direction isolate
      "Ace\xc2\x9b"
      "7",            // a C1 control
      "Ace\xc0\xaf",  // not UTF-8
      std::string(18, 'q'),
      "abcdefghijklmnop\xF0\x9F\x98\x80",  // 16 + 2 units
      "ok",                                // a page the request was redirected to
  };
  start(0, 40, "");
  open_entry();
  // Taken once the entry is open, so that whatever the opening saves is already part of the
  // comparison.
  const std::string stored = prefs->get_string("gamedata", "");
  std::size_t sent = 0;
  for (const std::string& reply : refused) {
    server.on(kLeaderboardPath, TestReply::text(reply));
    // Leaves only the lines of this reply, as exactly one is allowed.
    log.clear();
    input->set_text("Ace");
    entry->SetNickname();
    ++sent;
    ASSERT_TRUE(server.wait_for_requests(sent));
    ASSERT_TRUE(run_until([&] { return net().in_flight() == 0 && !log.entries().empty(); }));
    // Gives a second line, or a late change to the record, time to appear.
    run_seconds(0.1);
    EXPECT_EQ(GameManager::gdt->nickname, "") << reply.substr(0, 40);
    EXPECT_EQ(prefs->get_string("gamedata", ""), stored) << reply.substr(0, 40);
    EXPECT_TRUE(shown("NicknameWaiting")) << reply.substr(0, 40);
    ASSERT_EQ(log.entries().size(), 1u) << reply.substr(0, 40);
    EXPECT_TRUE(log.entries()[0].text.starts_with("The leaderboard's answer is not a nickname, "))
        << log.entries()[0].text;
    // Holds even for the reply of a mebibyte, so the answer is cut before it is logged.
    EXPECT_LE(log.entries()[0].text.size(), 2000u);
    // A failed registration leaves the entry waiting, so it is made ready by hand for the next
    // reply.
    find_anywhere("NicknameControls")->set_active(true);
    find_anywhere("NicknameWaiting")->set_active(false);
  }
  // Seventeen units, letters of any script and blanks are a nickname.
  server.on(kLeaderboardPath, TestReply::text("Jos\xc3\xa9 \xe6\x97\xa5" + std::string(11, 'q')));
  input->set_text("Ace");
  entry->SetNickname();
  ASSERT_TRUE(run_until([&] { return !GameManager::gdt->nickname.empty(); }));
  // Six units before the eleven letters make 17, the longest allowed. In UTF-8 the same text is 20
  // bytes, so counting bytes would have refused it.
  EXPECT_EQ(GameManager::gdt->nickname, "Jos\xc3\xa9 \xe6\x97\xa5" + std::string(11, 'q'));
}

TEST_F(NicknameInputTest, WithoutTheServiceTheEntryStaysPending) {
  start(0, 40, "");
  // Changed after start(), which works because the address is read when a request is made. Nothing
  // is expected to listen on port 1, so the connection fails.
  settings.values["leaderboard.url"] = "https://127.0.0.1:1/anonleader/v2.php";
  open_entry();
  input->set_text("Ace");
  entry->SetNickname();
  ASSERT_TRUE(run_until([&] { return net().in_flight() == 0; }));
  run_seconds(0.1);
  EXPECT_EQ(GameManager::gdt->nickname, "");
  EXPECT_TRUE(shown("NicknameWaiting"));
  EXPECT_FALSE(shown("NicknameControls"));
  EXPECT_EQ(log_count("SubmitInitialData Result : "), 0u);
  // The failure must leave a trace in the log, whatever its wording.
  EXPECT_GE(log.entries().size(), 1u);
}

TEST_F(NicknameInputTest, RandomNamesComeFromAListOf540GivenNames) {
  std::vector<std::string> names;
  std::size_t start_at = 0;
  const std::string& list = NicknameInput::namabocil;
  // Splits at the commas. The last name has none after it, so it is taken up to the end of the
  // string before the loop stops.
  for (;;) {
    const std::size_t at = list.find(',', start_at);
    names.push_back(list.substr(start_at, at == std::string::npos ? std::string::npos : at - start_at));
    if (at == std::string::npos) break;
    start_at = at + 1;
  }
  ASSERT_EQ(names.size(), 540u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 540u);
  // Three to ten letters, which lies within the 3 to 17 units the entry accepts, so a drawn name
  // can be sent as it is.
  const std::regex form("[A-Z][a-z]{2,9}");
  for (const auto& n : names) EXPECT_TRUE(std::regex_match(n, form)) << n;

  start(0, 0, "");
  open_entry();
  std::set<std::string> drawn;
  // With 540 equally likely names, 8,000 draws would leave about 0.0002 names unseen on average,
  // so a name that is missing points to the drawing and not to chance.
  for (int i = 0; i < 8000; ++i) {
    entry->AcakNama();
    ASSERT_FALSE(input->text().empty());
    drawn.insert(input->text());
  }
  // The first and last names are the ones a range that is off by one would miss.
  EXPECT_TRUE(drawn.count(names.front()));
  EXPECT_TRUE(drawn.count(names.back()));
  EXPECT_EQ(drawn.size(), 540u);
  // Drawing a name only fills the field; sending it takes SetNickname().
  EXPECT_EQ(server.request_count(), 0u);
}

}  // namespace
}  // namespace rc::test
