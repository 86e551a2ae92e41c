// The debug log keeps a bounded window of the latest entries for tests, whatever a long run logs.
#include "platform/system/log.hpp"

#include <gtest/gtest.h>

#include <string>

namespace rc {
namespace {

TEST(LogTest, AChattyRunKeepsOnlyTheLatestEntriesInMemory) {
  Log log;
  log.set_console(false);
  const std::size_t n = Log::kKeptEntries * 2 + 7;
  for (std::size_t i = 0; i < n; ++i) log.info("line " + std::to_string(i));
  log.error("last");
  ASSERT_EQ(log.entries().size(), Log::kKeptEntries);
  EXPECT_EQ(log.entries().front().text, "line " + std::to_string(n + 1 - Log::kKeptEntries));
  EXPECT_EQ(log.entries().back().level, LogLevel::Error);
  EXPECT_TRUE(log.contains("last"));
  EXPECT_FALSE(log.contains("line 0"));
}

}  // namespace
}  // namespace rc
