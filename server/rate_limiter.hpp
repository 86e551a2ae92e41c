// A token bucket per client address: `rate` requests a second on average, bursts up to `burst`.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rcserver {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // A rate of 0 lets every request through.
  RateLimiter(double rate, double burst) : rate_(rate), burst_(burst < 1 ? 1 : burst) {}

  // Takes one token for `address`; false when its bucket is empty.
  bool allow(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  // Drops buckets that have filled up again, so idle addresses cost nothing.
  void prune(Clock::time_point now);

  double rate_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point last_prune_{};
};

}  // namespace rcserver
