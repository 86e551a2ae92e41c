#pragma once
// The simulated networks' pending events, each due at a moment of the game's unscaled time (so
// a house ad's pause does not hold them, and headless runs stay deterministic). Due events are
// delivered in the frame's replies phase, in the order they were posted; an event posted while
// delivering waits for a later frame.
#include <cstdint>
#include <vector>

#include "platform/ads/ad_event.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

class AdEventQueue : public FrameListener {
 public:
  explicit AdEventQueue(Engine& engine);
  void post(double delay, AdEvent event);
  void before_frame() override;
  std::size_t pending() const { return events_.size(); }

 private:
  struct Pending {
    double due;
    std::uint64_t seq;
    AdEvent event;
  };
  static constexpr std::size_t kRoom = 32;
  Engine& engine_;
  std::vector<Pending> events_;
  std::vector<Pending> due_;
  std::uint64_t next_seq_ = 0;
};

}  // namespace rc
