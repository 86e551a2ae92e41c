/*
 * Sorts each duration into a bucket on a log scale and answers counts, sums and quantiles by
 * adding buckets up again. Threads may record at the same time, since each update is a relaxed
 * atomic; a reader therefore gets no snapshot across the fields. Counts only grow, which lets
 * readers compare totals taken one after another.
 */
#include "server/latency_log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rcserver {

// The position is log2 times 32: 1000 µs gives 318.9 and lands in bucket 318, whose upper edge is
// 2^(319/32), about 1002 µs. Bucket 0 also takes times below 1 µs, for which log2 is unusable, and
// the last bucket takes whatever lies beyond its edge.
std::size_t LatencyLog::bucket_of(std::int64_t us) {
  if (us < 1) return 0;
  const double position = std::log2(static_cast<double>(us)) * kPerDoubling;
  return std::min(kBuckets - 1, static_cast<std::size_t>(position));
}

double LatencyLog::upper_us(std::size_t bucket) { return std::exp2(static_cast<double>(bucket + 1) / kPerDoubling); }

void LatencyLog::record(Kind kind, std::chrono::nanoseconds took) {
  const std::int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
  Histogram& h = histograms_[static_cast<std::size_t>(kind)];
  h.counts[bucket_of(us)].fetch_add(1, std::memory_order_relaxed);
  h.sum_us.fetch_add(us, std::memory_order_relaxed);
  std::int64_t seen = h.max_us.load(std::memory_order_relaxed);
  // A failed exchange reloads `seen`, so the loop ends once another thread has stored a longer or
  // equal time.
  while (us > seen && !h.max_us.compare_exchange_weak(seen, us, std::memory_order_relaxed)) {
  }
}

std::uint64_t LatencyLog::count(Kind kind) const {
  std::uint64_t n = 0;
  for (const auto& c : histograms_[static_cast<std::size_t>(kind)].counts) n += c.load(std::memory_order_relaxed);
  return n;
}

std::uint64_t LatencyLog::count_at_most(Kind kind, double us) const {
  const Histogram& h = histograms_[static_cast<std::size_t>(kind)];
  std::uint64_t n = 0;
  // The slack of 1/32 is wider than a bucket (about 2.2 %), so the bucket holding `us` itself
  // counts: 500 µs allows edges up to 515.6, which takes in 501.1 and 512 but not 523.2.
  for (std::size_t b = 0; b < kBuckets && upper_us(b) <= us * (1 + 1.0 / kPerDoubling); ++b)
    n += h.counts[b].load(std::memory_order_relaxed);
  return n;
}

double LatencyLog::sum_us(Kind kind) const {
  return static_cast<double>(histograms_[static_cast<std::size_t>(kind)].sum_us.load(std::memory_order_relaxed));
}

double LatencyLog::quantile_us(Kind kind, double q) const {
  const Histogram& h = histograms_[static_cast<std::size_t>(kind)];
  const std::uint64_t total = count(kind);
  if (total == 0) return 0;
  const auto wanted = static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(total)));
  std::uint64_t seen = 0;
  for (std::size_t b = 0; b < kBuckets; ++b) {
    seen += h.counts[b].load(std::memory_order_relaxed);
    // The cap keeps a lone time of 1000 µs from being reported as its bucket's edge, 1002.1.
    if (seen >= wanted) return std::min(upper_us(b), static_cast<double>(h.max_us.load(std::memory_order_relaxed)));
  }
  return static_cast<double>(h.max_us.load(std::memory_order_relaxed));
}

std::string_view LatencyLog::name(Kind kind) {
  // The order must follow Kind, whose value is the index.
  static constexpr std::array<std::string_view, kKinds> names{
      "list",  "score update", "registration", "ads feed",        "ad picture", "presence",
      "probe", "web file",     "other",        "wait for worker", "commit",     "checkpoint"};
  return names[static_cast<std::size_t>(kind)];
}

void LatencyLog::report(std::ostream& out) const {
  for (std::size_t k = 0; k < kKinds; ++k) {
    const auto kind = static_cast<Kind>(k);
    const std::uint64_t n = count(kind);
    if (n == 0) continue;
    char line[200];
    std::snprintf(line, sizeof line,
                  "latency %-16s %9llu   p50 %8.3f ms   p99 %8.3f ms   p99.9 %8.3f ms   max %8.3f ms\n",
                  std::string(name(kind)).c_str(), static_cast<unsigned long long>(n), quantile_us(kind, 0.5) / 1000,
                  quantile_us(kind, 0.99) / 1000, quantile_us(kind, 0.999) / 1000,
                  static_cast<double>(histograms_[k].max_us.load(std::memory_order_relaxed)) / 1000);
    out << line;
  }
}

}  // namespace rcserver
