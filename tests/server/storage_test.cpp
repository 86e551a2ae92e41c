// The SQLite database on disk: its files are the server's alone and its log stays within bounds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/database.hpp"
#include "tests/server/server_fixture.hpp"

namespace rctest {
namespace {

TEST(Storage, DatabaseFilesAreReadableByTheServerAlone) {
  TempDir dir;
  const std::string path = (dir.path() / "server.db").string();
  rcserver::Database db(path);
  db.write([](rcserver::Connection& c) { c.query("INSERT INTO pings_daily VALUES ('abc', '2027-01-01', 1)"); });
  for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
}

// Readers that always overlap keep a log copied without waiting from ever starting again; the
// log must still stay under its limit.
TEST(Storage, TheLogStaysUnderItsLimitUnderSteadyReadsAndWrites) {
  TempDir dir;
  const std::string path = (dir.path() / "server.db").string();
  constexpr std::int64_t kLimit = 1024 * 1024;
  rcserver::Database db(path, 4, kLimit);
  std::atomic<bool> done = false;
  std::vector<std::thread> readers;
  for (int i = 0; i < 2; ++i)
    readers.emplace_back([&] {
      while (!done) db.read([](rcserver::Connection& c) { c.query("SELECT SUM(LENGTH(data)) FROM ad_images"); });
    });
  const std::string picture(32 * 1024, 'x');
  std::int64_t largest = 0;
  std::vector<std::thread> writers;
  std::atomic<int> next = 0;
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([&] {
      // 160 pictures of 32 KiB: 5 MiB through the log, five times its limit.
      for (int i; (i = next++) < 160;)
        db.write([&](rcserver::Connection& c) {
          c.query("INSERT INTO ad_images (name, content_type, data) VALUES ($1, 'image/png', $2)",
                  {std::to_string(i), rcserver::Param::blob(picture)});
        });
    });
  std::thread watcher([&] {
    while (!done) {
      struct stat st {};
      if (stat((path + "-wal").c_str(), &st) == 0) largest = std::max<std::int64_t>(largest, st.st_size);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  for (auto& t : writers) t.join();
  done = true;
  for (auto& t : readers) t.join();
  watcher.join();
  EXPECT_GT(largest, 0);
  EXPECT_LE(largest, kLimit);
}

}  // namespace
}  // namespace rctest
