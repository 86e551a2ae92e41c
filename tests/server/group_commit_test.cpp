// Writes committed together: a write that fails inside a batch fails alone, and nothing of it is
// stored, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "server/database.hpp"
#include "tests/server/server_fixture.hpp"

namespace rctest {
namespace {

using GroupCommitTest = ServerTest;

TEST_P(GroupCommitTest, AWriteThatFailsInABatchFailsAloneAndStoresNothing) {
  rcserver::Database db(db_, 16);
  // Stored beforehand, so that the writer inserting the same row later hits a key already held.
  db.write([](rcserver::Connection& c) { c.query("INSERT INTO pings_daily VALUES ('taken', 'd', 1)"); });
  constexpr int kWriters = 24;
  constexpr int kThrows = 5, kTakesAKeyHeld = 11;
  std::vector<std::string> errors(kWriters);
  // Holds the writers until all 24 threads have started, so their writes come close together and
  // can share a batch.
  std::latch go(kWriters);
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i)
    writers.emplace_back([&, i] {
      go.arrive_and_wait();
      try {
        db.write([&](rcserver::Connection& c) {
          // Every writer inserts its own row before two of them fail, so a missing w5 and w11
          // shows that work already done was undone.
          c.query("INSERT INTO pings_daily VALUES ($1, 'd', 1)", {"w" + std::to_string(i)});
          if (i == kThrows) throw std::runtime_error("refused");
          // Here the database refuses the statement, whereas the throw above comes from the
          // callback itself.
          if (i == kTakesAKeyHeld) c.query("INSERT INTO pings_daily VALUES ('taken', 'd', 1)");
        });
      } catch (const rcserver::DbError& e) {
        // Each thread writes only its own element of a vector sized beforehand, so no lock is
        // needed. A key conflict becomes one fixed word, whatever the backend's message.
        errors[static_cast<std::size_t>(i)] = e.unique_violation() ? "unique" : e.what();
      } catch (const std::exception& e) {
        errors[static_cast<std::size_t>(i)] = e.what();
      }
    });
  // The joins must come before errors and the table are read, as the threads fill both.
  for (auto& t : writers) t.join();

  const auto rows = db.read([](rcserver::Connection& c) {
    return c.query("SELECT trackid FROM pings_daily WHERE trackid <> 'taken' ORDER BY trackid");
  });
  std::vector<std::string> stored;
  for (const auto& r : rows) stored.push_back(r[0]);
  std::vector<std::string> expected;
  for (int i = 0; i < kWriters; ++i)
    if (i != kThrows && i != kTakesAKeyHeld) expected.push_back("w" + std::to_string(i));
  // Sorted as text to match the query's order: w10 comes before w2.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(stored, expected);
  for (int i = 0; i < kWriters; ++i) {
    // An empty string means the write returned without throwing, which the other 22 writers must
    // see even if they shared a batch with a failing one.
    const std::string want = i == kThrows ? "refused" : i == kTakesAKeyHeld ? "unique" : "";
    EXPECT_EQ(errors[static_cast<std::size_t>(i)], want) << "writer " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, GroupCommitTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace rctest
