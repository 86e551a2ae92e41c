#pragma once
// The client of the primary ad network: a banner, an interstitial and a rewarded ad. Each ad is
// a handle whose events the game subscribes to by setting the handle's callbacks; the network
// calls them on the main thread, in the frame's replies phase, never inside the call that
// caused them.
#include <functional>
#include <memory>
#include <string>

namespace rc {

// An ad request with default settings; one request may be reused for any load.
struct AdRequest {};

struct AdError {
  std::string message;
};

enum class BannerSize { SmartBanner };  // full width, adaptive height
enum class AdPosition { Top, Bottom };

// The events every primary-network ad reports.
class PrimaryAdEvents {
 public:
  std::function<void()> on_loaded;
  std::function<void(const AdError&)> on_failed_to_load;
  std::function<void()> on_opening;
  std::function<void()> on_closed;
};

class PrimaryBanner : public PrimaryAdEvents {
 public:
  virtual ~PrimaryBanner() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  // Hides the banner; it can be shown again.
  virtual void hide() = 0;
};

class PrimaryInterstitial : public PrimaryAdEvents {
 public:
  virtual ~PrimaryInterstitial() = default;
  // Loading again after a show prepares the next one.
  virtual void load(const AdRequest& request) = 0;
  virtual bool is_loaded() const = 0;
  virtual void show() = 0;
};

class PrimaryRewardedAd : public PrimaryInterstitial {
 public:
  std::function<void(const AdError&)> on_failed_to_show;
  // Only when the network grants the reward (the ad was watched to its end).
  std::function<void(const std::string& type, double amount)> on_earned_reward;
};

class PrimaryAdNetwork {
 public:
  virtual ~PrimaryAdNetwork() = default;
  // Loads may be issued right after this call, before `done` is called.
  virtual void initialize(std::function<void()> done) = 0;
  virtual std::unique_ptr<PrimaryBanner> create_banner(const std::string& unit, BannerSize size,
                                                       AdPosition position) = 0;
  virtual std::unique_ptr<PrimaryInterstitial> create_interstitial(const std::string& unit) = 0;
  virtual std::unique_ptr<PrimaryRewardedAd> create_rewarded(const std::string& unit) = 0;
};

}  // namespace rc
