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

// Long lines fill the kept text before the entry count does: the oldest go, the latest stay
// whole and in order, across the text's wrap to the start (empty lines included).
TEST(LogTest, LongLinesKeepTheLatestWholeAcrossTheTextsWrap) {
  Log log;
  log.set_console(false);
  auto line = [](std::size_t i) {
    if (i % 7 == 3) return std::string();
    return std::to_string(i) + ":" + std::string(100 + (i * 7919) % 5000, char('a' + i % 26));
  };
  const std::size_t n = 2000;
  for (std::size_t i = 0; i < n; ++i) log.info(line(i));
  const LogEntries& kept = log.entries();
  ASSERT_GT(kept.size(), 100u);
  ASSERT_LT(kept.size(), n);
  std::size_t bytes = 0;
  for (std::size_t k = 0; k < kept.size(); ++k) {
    EXPECT_EQ(kept[k].text, line(n - kept.size() + k)) << k;
    bytes += kept[k].text.size();
  }
  EXPECT_LE(bytes, LogEntries::kMaxBytes);
  log.clear();
  log.error({"joined ", "from ", "pieces"});
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries().front().text, "joined from pieces");
  EXPECT_EQ(log.entries().front().level, LogLevel::Error);
}

}  // namespace
}  // namespace rc
