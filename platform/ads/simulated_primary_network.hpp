#pragma once
// The primary ad network as the desktop build has it: loads finish after the configured delay
// (or fail with "No fill"), the banner is a strip across the top of the window labelled as a
// test ad, the interstitial and the rewarded ad are full-screen test ads with a countdown and
// the close control "AdCloseButton". A rewarded ad grants its reward only when it is closed
// after running to its end. Every event reaches the game in the replies phase of a frame.
#include <memory>

#include "platform/ads/ad_event_queue.hpp"
#include "platform/ads/primary_ad_network.hpp"
#include "platform/ads/simulated_ad_options.hpp"

namespace rc {

class SimulatedPrimaryNetwork : public PrimaryAdNetwork {
 public:
  // Joins the engine's replies phase; outlives the engine, and never reaches it once it is gone.
  SimulatedPrimaryNetwork(Engine& engine, SimulatedAdOptions options);
  ~SimulatedPrimaryNetwork() override;

  void initialize(std::function<void()> done) override;
  std::unique_ptr<PrimaryBanner> create_banner(const std::string& unit, BannerSize size, AdPosition position) override;
  std::unique_ptr<PrimaryInterstitial> create_interstitial(const std::string& unit) override;
  std::unique_ptr<PrimaryRewardedAd> create_rewarded(const std::string& unit) override;

  Engine& engine() { return engine_; }
  AdEventQueue& events() { return events_; }
  const SimulatedAdOptions& options() const { return options_; }
  // Tests: what was asked of the network so far.
  int loads() const { return loads_; }
  void count_load() { ++loads_; }

 private:
  Engine& engine_;
  SimulatedAdOptions options_;
  AdEventQueue events_;
  int loads_ = 0;
};

}  // namespace rc
