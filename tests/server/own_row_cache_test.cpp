// The cached own rows: a write of this process replaces its player's row at once, a row read
// before a write is not kept after it, rows of other processes' writes age out, and the rows
// kept are bounded.
#include "server/own_row_cache.hpp"

#include <gtest/gtest.h>

#include <thread>

namespace rcserver {
namespace {

PlayerRow row(const std::string& id, std::int64_t points) { return {"de", "P" + id, points, id, 1, 1}; }

TEST(OwnRowCache, AWriteReplacesTheRowAndARowReadBeforeItIsNotKept) {
  OwnRowCache cache(std::chrono::hours(1));
  std::uint64_t generation = 0;
  EXPECT_FALSE(cache.find("g", "11111", generation));
  cache.store("g", generation, row("11111", 5));
  EXPECT_EQ(cache.find("g", "11111", generation)->points, 5);
  EXPECT_FALSE(cache.find("g2", "11111", generation)) << "rows are per game";

  // A list read the row, then a write stored a newer one before the list kept what it read.
  cache.forget("g", "11111");
  EXPECT_FALSE(cache.find("g", "11111", generation));
  cache.written("g", row("11111", 9));
  cache.store("g", generation, row("11111", 5));
  EXPECT_EQ(cache.find("g", "11111", generation)->points, 9);

  cache.forget("g", "11111");  // a new nickname: read again
  EXPECT_FALSE(cache.find("g", "11111", generation));
}

TEST(OwnRowCache, RowsAgeOutAndStayBounded) {
  OwnRowCache aging(std::chrono::milliseconds(20));
  std::uint64_t generation = 0;
  aging.find("g", "11111", generation);
  aging.store("g", generation, row("11111", 5));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(aging.find("g", "11111", generation)) << "another process may have written since";

  OwnRowCache bounded(std::chrono::hours(1), 640);
  for (int i = 0; i < 100000; ++i) bounded.written("g", row(std::to_string(100000 + i), i));
  EXPECT_LE(bounded.rows(), 640u);
  EXPECT_GT(bounded.rows(), 0u);
}

}  // namespace
}  // namespace rcserver
