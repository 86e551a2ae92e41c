// Frame-time figures: percentiles by nearest rank within the histogram's 1 %, exact worst frame
// and frame-budget counts, means of CPU time and draw calls.
#include "platform/system/frame_stats.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace rc {
namespace {

TEST(FrameStats, PercentilesAndBudgetsFromTheFramesGiven) {
  struct Case {
    const char* what;
    std::vector<double> ms;
    double p50, p95, p99, worst;
    long over16, over33;
  };
  std::vector<double> hundred;  // 1..100 ms
  for (int i = 1; i <= 100; ++i) hundred.push_back(i);
  std::vector<double> one_stall(99, 10.0);
  one_stall.push_back(250.0);
  const Case cases[] = {
      {"one frame", {5.0}, 5.0, 5.0, 5.0, 5.0, 0, 0},
      {"1 to 100 ms", hundred, 50.0, 95.0, 99.0, 100.0, 84, 67},
      {"a stall in a hundred shows only at p99 and worst", one_stall, 10.0, 10.0, 10.0, 250.0, 1, 1},
      // 16.7 ms is not over the 60 fps budget (16.67 ms); 16.7 is, and 33.3 is not over 33.33.
      {"on the budgets", {16.6, 16.7, 33.3, 33.4}, 16.7, 33.4, 33.4, 33.4, 3, 1},
      {"headless frames of microseconds", {0.02, 0.02, 0.03, 0.04}, 0.02, 0.04, 0.04, 0.04, 0, 0},
      {"nothing takes no time", {0.0, 0.0}, 0.0, 0.0, 0.0, 0.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameStats s;
    for (double ms : c.ms) s.add(ms, 1.0, 10);
    const FrameFigures f = s.figures();
    EXPECT_EQ(f.frames, long(c.ms.size()));
    // Each percentile is the bin's upper edge: never below the true value, at most 1 % above.
    const auto near = [](double got, double want) {
      EXPECT_GE(got, want * 0.9999);
      EXPECT_LE(got, want * 1.0101 + 1e-9);
    };
    near(f.p50_ms, c.p50);
    near(f.p95_ms, c.p95);
    near(f.p99_ms, c.p99);
    EXPECT_DOUBLE_EQ(f.worst_ms, c.worst);
    EXPECT_EQ(f.over_16_7ms, c.over16);
    EXPECT_EQ(f.over_33ms, c.over33);
  }
}

TEST(FrameStats, RateAndMeansOverTheRecordedFrames) {
  FrameStats s;
  EXPECT_EQ(s.figures().frames, 0);
  EXPECT_EQ(s.figures().fps, 0.0);
  s.add(10.0, 4.0, 20);
  s.add(30.0, 8.0, 40);
  const FrameFigures f = s.figures();
  EXPECT_DOUBLE_EQ(f.seconds, 0.04);
  EXPECT_DOUBLE_EQ(f.fps, 50.0);  // 2 frames in 40 ms: wall time, not a mean of rates
  EXPECT_DOUBLE_EQ(f.cpu_ms, 6.0);
  EXPECT_DOUBLE_EQ(f.draw_calls, 30.0);
}

TEST(FrameStats, ProcessCpuTimeCountsWorkDone) {
  const double before = FrameStats::process_cpu_ms();
  volatile double x = 0;
  for (int i = 0; i < 20'000'000; ++i) x = x + 1.0;
  EXPECT_GT(FrameStats::process_cpu_ms(), before);
}

}  // namespace
}  // namespace rc
