// The presence ping: its schedule, its address and its three log forms.
#include "online/quorel_im_online.hpp"

#include <gtest/gtest.h>

#include "platform/system/printable.hpp"
#include "tests/online/online_fixture.hpp"

namespace rc::test {
namespace {

// Runs a QuorelImOnline component with the real web client against the loopback server, and judges
// it by the requests the server recorded and by the log. Tests that expect an answer set the
// server's reply before start_ping(), because the first ping leaves while the scene is still
// settling.
class PresenceTest : public OnlineTest {
 protected:
  // The text opens with a comma because start() appends it inside its objects array. `trackid` is
  // pasted in unescaped, so it must hold no quote or backslash.
  void start_ping(const std::string& trackid, float interval) {
    start(0, 0, "",
          R"(, {"name": "Presence", "components": [{"type": "QuorelImOnline", "trackid": ")" + trackid +
              R"(", "tInterval": )" + std::to_string(interval) + "}]}");
  }
  std::vector<RecordedRequest> pings() const {
    std::vector<RecordedRequest> out;
    for (auto& r : server.requests())
      if (r.path == "/presence/index.php") out.push_back(r);
    return out;
  }
};

TEST_F(PresenceTest, PingsAtActivationAndEveryInterval) {
  server.on("/presence/index.php", TestReply::text("hello"));
  start_ping("abc", 1.0f);
  ASSERT_TRUE(started());
  // start() ran 1.1 s: the ping at activation and the one at 1 s.
  ASSERT_TRUE(run_until([&] { return pings().size() >= 3; }, 3.0));
  // Pings at 0, 1 and 2 s: the third falls due at about 2.0.
  EXPECT_NEAR(engine().time(), 2.0, 0.1);
  for (const auto& p : pings()) {
    EXPECT_EQ(p.method, "GET");
    EXPECT_EQ(p.query, "property=abc");
    EXPECT_TRUE(p.body.empty());
  }
  // The log entry follows the reply, which can come frames after the server recorded the request.
  ASSERT_TRUE(run_until([&] { return log_count("index.php?property=abc:\nReceived: hello") >= 3; }));
}

// A reply that would retitle and clear the player's terminal, or fill it, reaches the log escaped
// and cut.
// Each wait starts when the one before ends: pings the server holds back delay none after them.
TEST_F(PresenceTest, ASlowPingDoesNotHoldBackTheNext) {
  server.on("/presence/index.php", TestReply::held("late"));
  start_ping("abc", 0.5f);
  ASSERT_TRUE(started());
  // start() ran 1.1 s: the pings at 0, 0.5 and 1 s are all out, none answered.
  ASSERT_TRUE(run_until([&] { return server.held_count() >= 3; }, 0.2));
  EXPECT_EQ(pings().size(), 3u);
  EXPECT_EQ(log_count("index.php?property=abc:\nReceived: late"), 0u);
  server.release_held();
  ASSERT_TRUE(run_until([&] { return log_count("index.php?property=abc:\nReceived: late") >= 3; }));
}

// The setting may leave out the root's last "/": the ping's address puts it in.
TEST_F(PresenceTest, ARootWithoutItsLastSlashGetsOne) {
  settings.values["presence.url"] = server.url("/presence");
  server.on("/presence/index.php", TestReply::text("hello"));
  start_ping("abc", 300.0f);
  ASSERT_TRUE(run_until([&] { return log_count("index.php?property=abc:\nReceived: hello") == 1; }));
  ASSERT_EQ(pings().size(), 1u);
  EXPECT_EQ(pings().front().query, "property=abc");
}

TEST_F(PresenceTest, TheReplyIsLoggedEscapedAndCut) {
  server.on("/presence/index.php", TestReply::text("ok\x1b]0;pwned\x07\x1b[2J" + std::string(100'000, 'z')));
  start_ping("abc", 300.0f);
  const std::string shown = "index.php?property=abc:\nReceived: ok\\x1b]0;pwned\\x07\\x1b[2J" +
                            std::string(kPrintableBytes - 16, 'z') + "... (100016 bytes)";
  ASSERT_TRUE(run_until([&] { return log.contains(shown); }));
}

TEST_F(PresenceTest, FailuresGiveOneErrorEntryEach) {
  server.on("/presence/index.php", TestReply::text("nope", 404));
  // The log names the part after the last slash, so "x/abc" is logged as "abc".
  start_ping("x/abc", 300.0f);
  ASSERT_TRUE(run_until([&] { return log_count("abc: ") == 1; }));
  // Leaves time for a wrongly repeated entry to show up.
  run_seconds(0.5);
  ASSERT_EQ(log_count("abc: "), 1u);
  for (const auto& e : log.entries())
    if (e.text.rfind("abc: ", 0) == 0) {
      EXPECT_EQ(e.level, LogLevel::Error);
      EXPECT_EQ(e.text, "abc: HTTP Error: HTTP/1.1 404 Not Found");
    }
  EXPECT_EQ(pings().size(), 1u);  // the next one waits for its interval

  // Nothing is expected to listen on port 1, so the request fails without any HTTP status and
  // takes the "Error: " form.
  settings.values["presence.url"] = "https://127.0.0.1:1/";
  engine()
      .find("Presence")
      ->get_component<QuorelImOnline>()
      ->start_routine(engine()
                          .find("Presence")
                          ->get_component<QuorelImOnline>()
                          ->GetRequest("https://127.0.0.1:1/index.php?property=q"));
  ASSERT_TRUE(run_until([&] { return log_count("index.php?property=q: Error: ") == 1; }));
}

TEST_F(PresenceTest, AnEmptyTrackingIdSendsNothing) {
  start_ping("", 0.5f);
  run_seconds(2.0);
  EXPECT_EQ(server.request_count(), 0u);
}

}  // namespace
}  // namespace rc::test
