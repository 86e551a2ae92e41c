// The debug log keeps a bounded window of the latest entries for tests, whatever a long run logs.
#include "platform/system/log.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// Two threads log ordinary lines (standard output), error lines (standard error, the same file
// here, as with 2>&1) and lines in pieces at once: every line of the console, the file and the
// kept entries is one thread's whole line.
TEST(LogTest, LinesFromSeveralThreadsAreWrittenWhole) {
  const std::string dir = ::testing::TempDir();
  const std::string console_path = dir + "rc_log_console_" + std::to_string(::getpid());
  const std::string file_path = dir + "rc_log_file_" + std::to_string(::getpid());
  std::remove(file_path.c_str());
  constexpr int kLines = 2000;
  const auto line = [](int thread, int i) {
    // Long enough to cross standard output's buffer now and then.
    return "thread " + std::to_string(thread) + " line " + std::to_string(i) + " " +
           std::string(std::size_t(50 + i % 300), char('a' + thread));
  };
  {
    Log log;
    ASSERT_TRUE(log.open_file(file_path));
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved_out = ::dup(1), saved_err = ::dup(2);
    std::FILE* console = std::fopen(console_path.c_str(), "w");
    ASSERT_NE(console, nullptr);
    ::dup2(::fileno(console), 1);
    ::dup2(::fileno(console), 2);
    {
      std::vector<std::jthread> threads;
      for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
          for (int i = 0; i < kLines; ++i) {
            const std::string text = line(t, i);
            if (i % 3 == 0)
              log.info(text);
            else if (i % 3 == 1)
              log.error(text);
            else
              log.info({std::string_view(text).substr(0, 10), std::string_view(text).substr(10)});
          }
        });
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved_out, 1);
    ::dup2(saved_err, 2);
    ::close(saved_out);
    ::close(saved_err);
    std::fclose(console);
    std::map<std::string, int> kept;
    for (const LogEntry& e : log.entries()) ++kept[std::string(e.text)];
    EXPECT_EQ(log.entries().size(), std::size_t(2 * kLines));
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < kLines; ++i) EXPECT_EQ(kept[line(t, i)], 1) << line(t, i);
  }
  for (const std::string& path : {console_path, file_path}) {
    std::ifstream in(path);
    std::map<std::string, int> seen;
    std::string text;
    while (std::getline(in, text)) ++seen[text];
    EXPECT_EQ(seen.size(), std::size_t(2 * kLines)) << path;
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < kLines; ++i) ASSERT_EQ(seen[line(t, i)], 1) << path << ": " << line(t, i);
    std::remove(path.c_str());
  }
}

}  // namespace
}  // namespace rc
