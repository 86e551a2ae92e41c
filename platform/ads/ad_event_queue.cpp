#include "platform/ads/ad_event_queue.hpp"

#include <algorithm>

namespace rc {

void AdEventQueue::post(double delay, std::function<void()> event) {
  events_.push_back({engine_.unscaled_time() + std::max(0.0, delay), next_seq_++, std::move(event)});
}

void AdEventQueue::before_frame() {
  const double now = engine_.unscaled_time();
  std::vector<Pending> due;
  auto keep = std::stable_partition(events_.begin(), events_.end(), [&](const Pending& p) { return p.due > now; });
  std::move(keep, events_.end(), std::back_inserter(due));
  events_.erase(keep, events_.end());
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.seq < b.seq; });
  for (Pending& p : due) p.event();
}

}  // namespace rc
