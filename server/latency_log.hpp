// Time the server spends on each kind of request, kept in a log-scale histogram per kind without
// a lock, so that a load test can tell the server's own time from the time a request waits to be
// scheduled or travels; printed on demand (`serve --latency-report` prints it at exit).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace rcserver {

class LatencyLog {
 public:
  enum class Kind {
    List,
    ScoreUpdate,
    Registration,
    AdsFeed,
    AdPicture,
    Presence,
    Probe,
    WebFile,
    Other,
    WaitForWorker,
    Commit,
    Checkpoint
  };
  static constexpr std::size_t kKinds = 12;

  void record(Kind kind, std::chrono::nanoseconds took);
  // One line per kind seen: count, median, 99th and 99.9th percentile and the longest, in ms.
  void report(std::ostream& out) const;

  // The microseconds below which a share `q` (0..1] of the recorded times of `kind` lie, to within
  // one bucket (about 3 %).
  double quantile_us(Kind kind, double q) const;
  std::uint64_t count(Kind kind) const;
  // How many recorded times of `kind` lie at or below `us`, to within one bucket, and their sum.
  std::uint64_t count_at_most(Kind kind, double us) const;
  double sum_us(Kind kind) const;

  static std::string_view name(Kind kind);

 private:
  // 32 buckets per doubling from 1 µs up to about 67 s.
  static constexpr int kPerDoubling = 32;
  static constexpr int kDoublings = 26;
  static constexpr std::size_t kBuckets = kPerDoubling * kDoublings;
  static std::size_t bucket_of(std::int64_t us);
  static double upper_us(std::size_t bucket);

  struct Histogram {
    std::array<std::atomic<std::uint64_t>, kBuckets> counts{};
    std::atomic<std::int64_t> max_us{0};
    std::atomic<std::int64_t> sum_us{0};
  };
  std::array<Histogram, kKinds> histograms_{};
};

}  // namespace rcserver
