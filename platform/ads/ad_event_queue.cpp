#include "platform/ads/ad_event_queue.hpp"

#include <algorithm>

namespace rc {

void AdEventQueue::post(double delay, AdEvent event) {
  events_.push_back({engine_.unscaled_time() + std::max(0.0, delay), next_seq_++, std::move(event)});
}

AdEventQueue::AdEventQueue(Engine& engine) : engine_(engine) {
  events_.reserve(kRoom);
  due_.reserve(kRoom);
}

void AdEventQueue::before_frame() {
  const double now = engine_.unscaled_time();
  // Into the kept list of due events, the rest closing up in order: no working memory.
  due_.clear();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < events_.size(); ++i) {
    if (events_[i].due <= now) {
      due_.push_back(std::move(events_[i]));
    } else {
      if (kept != i) events_[kept] = std::move(events_[i]);
      ++kept;
    }
  }
  events_.erase(events_.begin() + std::ptrdiff_t(kept), events_.end());
  std::sort(due_.begin(), due_.end(), [](const Pending& a, const Pending& b) { return a.seq < b.seq; });
  // An event may post more (into events_, for a later frame); due_ is not touched meanwhile.
  for (Pending& p : due_) p.event();
  due_.clear();
}

}  // namespace rc
