// Presence pings: counted in memory, written together, addresses kept only as networks, old rows
// removed.
#include "server/presence.hpp"

#include <gtest/gtest.h>

#include "server/client_network.hpp"
#include "tests/server/server_fixture.hpp"

namespace rctest {
namespace {

using rcserver::Presence;

TEST(ClientNetwork, AddressesAreKeptAsTheirNetworkAndLimitedPerSubscriber) {
  struct Case {
    std::string address, stored, limited;
  };
  const Case cases[] = {
      {"203.0.113.77", "203.0.113.0/24", "203.0.113.77/32"},
      {"::ffff:203.0.113.77", "203.0.113.0/24", "203.0.113.77/32"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1::/48", "2001:db8:1:2::/64"},
      {"::1", "::/48", "::/64"},
      {"not an address", "unknown", "not an address"},
      {"", "unknown", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rcserver::stored_network(c.address), c.stored) << c.address;
    EXPECT_EQ(rcserver::limit_key(c.address), c.limited) << c.address;
  }
}

std::int64_t count(rcserver::Database& db, const std::string& sql) {
  return db.read([&](rcserver::Connection& c) { return std::stoll(c.query(sql).front().front()); });
}

TEST(Presence, PingsAreWrittenTogetherAsNetworksAndOldOnesRemoved) {
  TempDir dir;
  rcserver::Database db((dir.path() / "server.db").string());
  std::atomic<std::int64_t> now = 1'800'000'000'000;
  {
    // Written only when asked, so the test sees what is pending.
    Presence presence(db, [&] { return now.load(); }, {.flush_every = std::chrono::hours(1)});
    const rcserver::Fields ping = {{"property", "abc"}};
    for (int i = 0; i < 500; ++i) {
      for (const char* address : {"203.0.113.7", "203.0.113.9", "2001:db8:1:2::5", "2001:db8:1:3::5"})
        ASSERT_EQ(presence.handle(ping, {address, ""}).status, 200);
    }
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM pings_daily"), 0);  // nothing written per ping
    presence.flush();
    EXPECT_EQ(count(db, "SELECT pings FROM pings_daily"), 2000);
    const auto clients =
        db.read([](rcserver::Connection& c) { return c.query("SELECT client FROM presence ORDER BY client"); });
    EXPECT_EQ(clients, (std::vector<rcserver::Row>{{"2001:db8:1::/48"}, {"203.0.113.0/24"}}));
    EXPECT_EQ(presence.stats().online.at(0).players, 2);

    // A month later the old rows go with the next write that is due to prune.
    now += std::int64_t{31} * 24 * 60 * 60 * 1000;
    presence.handle(ping, {"198.51.100.1", ""});
    presence.flush();
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM presence"), 1);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM pings_daily"), 1);
    presence.handle(ping, {"198.51.100.1", ""});
  }
  // Pending pings are written when the presence stops.
  EXPECT_EQ(count(db, "SELECT pings FROM pings_daily"), 2);
}

}  // namespace
}  // namespace rctest
