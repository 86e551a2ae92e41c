// The server's latency histogram: the figures the load benchmark reports next to wrk's.
#include "server/latency_log.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace rctest {
namespace {

using rcserver::LatencyLog;
using namespace std::chrono_literals;

TEST(LatencyLog, QuantilesAreWithinABucketAndKindsAreKeptApart) {
  LatencyLog log;
  // 1,000 lists: 980 of 100 µs, 19 of 5 ms and one of 40 ms; one score update of 2 s.
  for (int i = 0; i < 980; ++i) log.record(LatencyLog::Kind::List, 100us);
  for (int i = 0; i < 19; ++i) log.record(LatencyLog::Kind::List, 5ms);
  log.record(LatencyLog::Kind::List, 40ms);
  log.record(LatencyLog::Kind::ScoreUpdate, 2s);

  EXPECT_EQ(log.count(LatencyLog::Kind::List), 1000u);
  EXPECT_NEAR(log.quantile_us(LatencyLog::Kind::List, 0.5), 100, 100 * 0.03);
  EXPECT_NEAR(log.quantile_us(LatencyLog::Kind::List, 0.99), 5000, 5000 * 0.03);
  EXPECT_EQ(log.quantile_us(LatencyLog::Kind::List, 1.0), 40000);  // the largest is exact
  EXPECT_EQ(log.quantile_us(LatencyLog::Kind::ScoreUpdate, 0.5), 2000000);

  std::ostringstream out;
  log.report(out);
  EXPECT_NE(out.str().find("latency list"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("latency score update"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("latency probe"), std::string::npos) << "kinds without requests are left out";
}

}  // namespace
}  // namespace rctest
