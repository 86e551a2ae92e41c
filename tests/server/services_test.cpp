// House ads, presence, the probe, the rate limit and the client address, over HTTPS on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server/ad_store.hpp"
#include "server/admin.hpp"
#include "server/presence.hpp"
#include "tests/server/server_fixture.hpp"

namespace rctest {
namespace {

// Exercises the server's smaller services with an HttpServer running inside the test process:
// pings, house ads and their pictures, rate limits, country flags, the header time limit and the
// listen queue. ServicesTest speaks HTTPS on both database backends; BehindProxyTest speaks plain
// HTTP on SQLite alone and plays the proxy by setting X-Forwarded-For itself. Options have to be
// changed before start, which hands them to the server. Results are checked in the replies and,
// for pings and ads, by opening the server's database a second time while it runs.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "not really a picture, but a PNG by its signature";

using ServicesTest = ServerTest;

TEST_P(ServicesTest, ProbeAndPresencePings) {
  start();
  EXPECT_EQ(get("/").status, 200);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get("/index.php?property=abc").body, "ok");
  // A property need not be known beforehand, so "other" is accepted; a missing one, or one with
  // the "@" that %40 stands for, gets 400.
  EXPECT_EQ(get("/index.php?property=other").status, 200);
  EXPECT_EQ(get("/index.php").status, 400);
  EXPECT_EQ(get("/index.php?property=a%40b").status, 400);
  EXPECT_EQ(get("/nothing-here").status, 404);

  // The server writes the counted pings once a second.
  rcserver::Database db(db_);
  rcserver::PresenceStats stats;
  // Waits at most 100 × 50 ms = 5 s. The size is tested before daily[0] is touched, and both
  // conditions are needed because the pings may be spread over two writes.
  for (int tries = 0; tries < 100 && (stats.daily.size() < 2 || stats.daily[0].pings < 3); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // This Presence has counted no pings itself, so what it reports was written by the server.
    stats = rcserver::Presence(db, std::ref(clock_)).stats();
  }
  ASSERT_EQ(stats.online.size(), 2u);
  EXPECT_EQ(stats.online[0].trackid, "abc");
  EXPECT_EQ(stats.online[0].players, 1);  // one address pinged three times
  ASSERT_EQ(stats.daily.size(), 2u);
  EXPECT_EQ(stats.daily[0].pings, 3);
}

TEST_P(ServicesTest, HouseAdsFeedClicksAndPictures) {
  start();
  {
    // The ads go in through a second connection while the server runs, so the feed below has to
    // show them without a restart.
    rcserver::Database db(db_);
    std::ostringstream out;
    rcserver::Admin admin(db, out);
    std::ofstream(dir_.path() / "ad.png", std::ios::binary) << kPng;
    admin.add_ad("quorel", "https://example.org/one", "https://cdn.example.org/one.png");
    // A local file is accepted in place of an address; its picture then comes from the server
    // itself under /ads/, as checked below.
    admin.add_ad("quorel", "https://example.org/two", (dir_.path() / "ad.png").string());
    admin.add_ad("other", "https://example.org/three", "https://cdn.example.org/three.png");
    // "#" is refused in both addresses because the feed joins link, picture and id with it, and a
    // further one would make the entry ambiguous.
    for (const char* bad : {"http://example.org/", "https://example.org/a#b", "https://a b", "javascript:x"})
      EXPECT_THROW(admin.add_ad("quorel", bad, "https://cdn.example.org/x.png"), std::invalid_argument) << bad;
    EXPECT_THROW(admin.add_ad("quorel", "https://example.org/", "https://cdn.example.org/x#.png"),
                 std::invalid_argument);
    std::ofstream(dir_.path() / "ad.txt") << "text";
    EXPECT_THROW(admin.add_ad("quorel", "https://example.org/", (dir_.path() / "ad.txt").string()),
                 std::invalid_argument);
  }
  const Answer feed = post("/morbelquin/morbeladfeed.php", {{"tag", "quorel"}});
  ASSERT_EQ(feed.status, 200);
  const auto entries = nlohmann::json::parse(feed.body).at("adsdata");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], "https://example.org/one#https://cdn.example.org/one.png#1");
  const std::string second = entries[1];
  // The picture's address is built from the host and port that the client itself used.
  const std::string prefix = "https://example.org/two#https://127.0.0.1:" + std::to_string(server_->port()) + "/ads/";
  ASSERT_TRUE(second.starts_with(prefix)) << second;
  ASSERT_TRUE(second.ends_with(".png#2")) << second;

  // Cuts out the path: it starts at the 5 characters "/ads/" that end the prefix, and the length
  // leaves off the final "#2". For a name "ab.png" the length is 8 + 5 - 2 = 11, which is
  // "/ads/ab.png".
  const std::string picture_path = second.substr(prefix.size() - 5, second.size() - prefix.size() + 5 - 2);
  const Answer picture = get(picture_path);
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.body, kPng);
  EXPECT_EQ(get("/ads/0000.png").status, 404);
  // The encoded slash must not turn a picture name into a path to the database file.
  EXPECT_EQ(get("/ads/..%2fserver.db").status, 404);

  EXPECT_EQ(post("/morbelquin/morbeladfeed.php", {{"idclicked", "2"}}).body, "ok");
  EXPECT_EQ(post("/morbelquin/morbeladfeed.php", {{"idclicked", "2"}}).body, "ok");
  // An id that is well formed but unknown gets 404, a malformed or missing one 400. An unknown tag
  // is no error and gives an empty list.
  EXPECT_EQ(post("/morbelquin/morbeladfeed.php", {{"idclicked", "99"}}).status, 404);
  EXPECT_EQ(post("/morbelquin/morbeladfeed.php", {{"idclicked", "x"}}).status, 400);
  EXPECT_EQ(post("/morbelquin/morbeladfeed.php", {}).status, 400);
  EXPECT_EQ(post("/morbelquin/morbeladfeed.php", {{"tag", "nothing"}}).body, R"({"adsdata":[]})");

  rcserver::Database db(db_);
  const auto ads = rcserver::AdStore(db).list();
  ASSERT_EQ(ads.size(), 3u);
  // Index 1 holds the ad with id 2, which was clicked twice; the refused clicks have changed
  // nothing.
  EXPECT_EQ(ads[1].clicks, 2);
  EXPECT_EQ(ads[0].clicks, 0);
}

TEST_P(ServicesTest, RateLimitPerAddress) {
  auto o = options();
  // The rate is too low to earn another request while the test runs, so the burst alone decides:
  // three pass and the fourth is refused.
  o.rate_limit = 0.01;
  o.burst = 3;
  start(o);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(get("/").status, 200);
  const Answer refused = get("/");
  EXPECT_EQ(refused.status, 429);
  EXPECT_EQ(refused.body, "too many requests\n");
}

INSTANTIATE_TEST_SUITE_P(Backends, ServicesTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// Behind a TLS proxy: plain HTTP on loopback, the client's address from X-Forwarded-For.
class BehindProxyTest : public ServerTest {
 protected:
  rcserver::ServerOptions proxy_options() {
    auto o = options();
    // The program refuses a certificate together with proxy mode, so the paths set by options()
    // have to go.
    o.cert_file.clear();
    o.key_file.clear();
    o.behind_proxy = true;
    return o;
  }
  // Needs a started server, because the port is read from server_.
  httplib::Client plain() { return httplib::Client("127.0.0.1", server_->port()); }
};

TEST_P(BehindProxyTest, RateLimitCountsTheForwardedAddress) {
  auto o = proxy_options();
  o.rate_limit = 0.01;
  o.burst = 2;
  start(o);
  auto c = plain();
  const auto from = [&](const std::string& address) {
    return c.Get("/", {{"X-Forwarded-For", "10.9.9.9, " + address}})->status;
  };
  EXPECT_EQ(from("192.0.2.1"), 200);
  EXPECT_EQ(from("192.0.2.1"), 200);
  EXPECT_EQ(from("192.0.2.1"), 429);
  EXPECT_EQ(from("192.0.2.2"), 200);
}

TEST_P(BehindProxyTest, FlagIsTheCountryOfTheAddress) {
  const std::string geoip = "/usr/share/GeoIP/GeoIP.dat";
  if (!fs::exists(geoip)) GTEST_SKIP() << "no GeoIP database";
  auto o = proxy_options();
  o.geoip_file = geoip;
  start(o);
  auto c = plain();
  const httplib::Params reg = {{"playerid", "11111"}, {"newnickname", "Ace"}, {"gamename", "g1"}, {"gamedata", "{}"}};
  ASSERT_EQ(c.Post("/anonleader/v2.php", {{"X-Forwarded-For", "8.8.8.8"}}, reg)->body, "Ace");
  const httplib::Params reg2 = {{"playerid", "22222"}, {"newnickname", "Bee"}, {"gamename", "g1"}, {"gamedata", "{}"}};
  ASSERT_EQ(c.Post("/anonleader/v2.php", reg2)->body, "Bee");  // loopback: no country
  const auto listed = c.Post("/anonleader/v2.php", httplib::Params{{"playerid", "1"}, {"loadplayers", "g1"}});
  // Each player is flag, name, points and "-", ended by "@". Bee's flag is empty, hence the comma
  // right after the first "@".
  EXPECT_EQ(listed->body, "us,Ace,0,-@,Bee,0,-@");
}

TEST_P(BehindProxyTest, SlowClientIsCutOff) {
  auto o = proxy_options();
  o.header_timeout = 1;
  start(o);
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(server_->port()));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The empty line that ends the headers is left out, so the server goes on waiting for more until
  // its header time runs out.
  const std::string partial = "POST /anonleader/v2.php HTTP/1.1\r\nHost: x\r\n";
  ASSERT_EQ(write(fd, partial.data(), partial.size()), static_cast<ssize_t>(partial.size()));
  const auto begun = std::chrono::steady_clock::now();
  // A stop for the test itself: if the server never closed, read would fail after 30 s and the
  // check against 10 s would report it, instead of the test hanging.
  timeval limit{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  char buffer[256];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
  close(fd);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10));
}

// Phones open a connection per request: a burst of them must wait to be accepted, not have their
// first packet dropped (each such client would try again only a second later).
TEST_P(BehindProxyTest, ABurstOfNewConnectionsIsQueuedNotDropped) {
  // Built directly and not through start, because RunningServer would begin accepting at once.
  rcserver::HttpServer server(proxy_options());  // bound and listening, but accepting nothing yet
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(server.port()));
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  std::vector<pollfd> burst;
  for (int i = 0; i < 32; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    // The socket does not block, so the call normally returns while the connection is still
    // pending and all 32 are under way before one is checked. The outcome is read later through
    // SO_ERROR.
    connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    burst.push_back({fd, POLLOUT, 0});
  }
  // A queued connection is established at once; a dropped one stays pending past its retry at 1 s.
  std::size_t established = 0;
  for (pollfd& p : burst) {
    int error = -1;
    socklen_t size = sizeof error;
    // poll also returns when an attempt has failed, so only a socket error of 0 counts as
    // established. The 500 ms end before the retry at 1 s, so a dropped connection cannot pass by
    // its second try.
    if (poll(&p, 1, 500) == 1 && getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
      ++established;
    close(p.fd);
  }
  EXPECT_EQ(established, burst.size());
}

INSTANTIATE_TEST_SUITE_P(Backends, BehindProxyTest, ::testing::Values("sqlite"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rctest
