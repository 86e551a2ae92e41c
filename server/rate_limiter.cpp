/*
 * Decides whether an address may make a request now, refilling its bucket from the time elapsed
 * since its last call.
 */
#include "server/rate_limiter.hpp"

#include <algorithm>

namespace rcserver {

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
  if (rate_ <= 0) return true;
  std::lock_guard lock(mutex_);
  if (now - last_prune_ > std::chrono::seconds(60)) prune(now);
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    // At rate 2 and burst 5, a bucket with 1 token holds 2 after half a second.
    b.tokens = std::min(burst_, b.tokens + elapsed * rate_);
    b.last = now;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

void RateLimiter::prune(Clock::time_point now) {
  last_prune_ = now;
  // A full bucket equals a fresh one, so dropping it changes no decision.
  std::erase_if(buckets_, [&](const auto& entry) {
    const double elapsed = std::chrono::duration<double>(now - entry.second.last).count();
    return entry.second.tokens + elapsed * rate_ >= burst_;
  });
}

}  // namespace rcserver
