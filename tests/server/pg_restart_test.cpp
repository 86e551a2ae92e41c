// A PostgreSQL restart breaks every pooled connection of a running server; the first request on
// each must still be answered, on a connection opened afresh.
#include <gtest/gtest.h>

#include "tests/server/server_fixture.hpp"

namespace rctest {
namespace {

const std::string kCluster = std::string(RC_SOURCE_DIR) + "/tests/server/pg_cluster.sh";

// A cluster of this test's own, since restarting the shared one would break the other tests.
class OwnCluster {
 public:
  explicit OwnCluster(fs::path dir) : dir_(std::move(dir)) {
    started_ = std::system(("bash " + kCluster + " start " + dir_.string() + " 2>&1").c_str()) == 0;
  }
  ~OwnCluster() { (void)std::system(("bash " + kCluster + " stop " + dir_.string()).c_str()); }
  bool started() const { return started_; }
  bool restart() { return std::system(("bash " + kCluster + " restart " + dir_.string()).c_str()) == 0; }
  std::string url() const {
    std::ifstream in(dir_ / "url");
    std::string url;
    std::getline(in, url);
    return url;
  }

 private:
  fs::path dir_;
  bool started_ = false;
};

using PgRestartTest = ServerTest;

TEST_P(PgRestartTest, EveryStaleConnectionIsRetriedOnceAfresh) {
  OwnCluster cluster(dir_.path() / "pg");
  if (!cluster.started()) GTEST_SKIP() << "cannot start a PostgreSQL cluster";
  {
    rcserver::PgConnection admin(cluster.url() + "postgres");
    admin.execute("CREATE DATABASE restart");
  }
  auto o = options();
  o.db = cluster.url() + "restart";
  start(o);
  // Several requests at once, so the pool holds several connections.
  const auto burst = [&](int first_id) {
    std::vector<std::thread> clients;
    std::atomic<int> ok = 0;
    for (int i = 0; i < 4; ++i)
      clients.emplace_back([&, i] {
        auto c = client();
        for (int n = 0; n < 5; ++n) {
          const auto res =
              c->Post("/anonleader/v2.php", httplib::Params{{"playerid", std::to_string(first_id + i)},
                                                            {"newnickname", "P" + std::to_string(first_id + i)},
                                                            {"gamename", "g1"},
                                                            {"gamedata", "{}"}});
          if (res && res->status == 200) ++ok;
          const auto listed = c->Post(
              "/anonleader/v2.php", httplib::Params{{"playerid", std::to_string(first_id + i)}, {"loadplayers", "g1"}});
          if (listed && listed->status == 200) ++ok;
        }
      });
    for (auto& t : clients) t.join();
    return ok.load();
  };
  ASSERT_EQ(burst(11111), 40);
  ASSERT_TRUE(cluster.restart());
  EXPECT_EQ(burst(22222), 40);
}

// The fixture's own database is unused: the server runs on the cluster started here.
INSTANTIATE_TEST_SUITE_P(OwnCluster, PgRestartTest, ::testing::Values("sqlite"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rctest
