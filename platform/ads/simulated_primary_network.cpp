/*
 * Stands in for an ad network by posting every outcome to the network's event queue, so callbacks
 * run later and not inside the call that caused them. A load clears the handle's loaded flag and
 * its event sets it again on a fill; a show needs that flag, and a full-screen show uses it up.
 * Each handle owns one Life and queued events hold only a weak pointer to it, so events for a
 * destroyed handle do nothing.
 */
#include "platform/ads/simulated_primary_network.hpp"

#include "platform/ads/simulated_ad_overlay.hpp"

namespace rc {

namespace {

// Shared by an ad handle and the events in flight for it: an event whose ad has gone is dropped.
template <class Ad>
struct Life {
  // Not owned. It holds the handle's own address, so a handle must stay where it was built; the
  // create functions below keep each one behind a unique_ptr.
  Ad* ad;
};

// Loads after the network's delay; reports loaded or "No fill".
template <class Ad>
void simulate_load(SimulatedPrimaryNetwork& net, const std::shared_ptr<Life<Ad>>& life, bool& loaded) {
  net.count_load();
  // Cleared at the request, so a show made before the reply counts as not loaded even if an
  // earlier load had filled.
  loaded = false;
  std::weak_ptr<Life<Ad>> weak = life;
  const bool fill = net.options().fill;
  net.events().post(net.options().load_delay, [weak, fill] {
    auto l = weak.lock();
    if (!l) return;
    Ad& ad = *l->ad;
    if (fill) {
      // Set before the callback, so that on_loaded may call show at once.
      ad.loaded_ = true;
      if (ad.on_loaded) ad.on_loaded();
    } else if (ad.on_failed_to_load) {
      ad.on_failed_to_load(AdError{"No fill"});
    }
  });
}

class SimBanner : public PrimaryBanner {
 public:
  SimBanner(SimulatedPrimaryNetwork& net, const std::string& unit)
      : net_(net), life_(std::make_shared<Life<SimBanner>>(Life<SimBanner>{this})) {
    strip_ = &make_banner_strip(net.engine(), "PrimaryBanner", "Test ad: banner " + unit, StripPlace{});
  }
  void load(const AdRequest&) override {
    simulate_load(net_, life_, loaded_);
    // The strip appears once the load has filled, if a show is waiting by then.
    std::weak_ptr<Life<SimBanner>> weak = life_;
    // Posted after the load event with the same delay, because refresh must see the loaded_ that
    // event sets. During a reload the strip keeps its state until here, unless show or hide runs
    // first; a load without fill then hides it.
    net_.events().post(net_.options().load_delay, [weak] {
      if (auto l = weak.lock()) l->ad->refresh();
    });
  }
  void show() override {
    wanted_ = true;
    refresh();
  }
  void hide() override {
    wanted_ = false;
    refresh();
  }
  void refresh() {
    // Needs both flags, so show before the fill and fill before show end the same way.
    if (GameObject* strip = strip_.get()) strip->set_active(wanted_ && loaded_);
  }

  bool loaded_ = false;

 private:
  SimulatedPrimaryNetwork& net_;
  std::shared_ptr<Life<SimBanner>> life_;
  ObjectRef strip_;
  bool wanted_ = false;
};

// The interstitial and the rewarded ad: a full-screen test ad.
template <class Base>
class SimFullScreen : public Base {
 public:
  SimFullScreen(SimulatedPrimaryNetwork& net, std::string label, bool rewarded)
      : net_(net),
        label_(std::move(label)),
        rewarded_(rewarded),
        life_(std::make_shared<Life<SimFullScreen>>(Life<SimFullScreen>{this})) {}
  void load(const AdRequest&) override { simulate_load(net_, life_, loaded_); }
  bool is_loaded() const override { return loaded_; }
  void show() override {
    std::weak_ptr<Life<SimFullScreen>> weak = life_;
    if (!loaded_ || net_.options().fail_show) {
      // A missing load takes precedence over the simulated failure as the reason. The simulated
      // failure leaves loaded_ set, since no ad was used up.
      const std::string why = loaded_ ? "Simulated show failure" : "The ad has not loaded";
      net_.events().post(0.0, [weak, why] {
        if (auto l = weak.lock()) l->ad->failed_to_show(why);
      });
      return;
    }
    loaded_ = false;  // an ad is shown once; the next show needs a new load
    open_full_screen_ad(net_.engine(), label_, rewarded_ ? "Reward in " : "Close in ", net_.options().ad_seconds,
                        [weak](bool watched) {
                          if (auto l = weak.lock()) l->ad->post_closed(watched);
                        });
    net_.events().post(0.0, [weak] {
      if (auto l = weak.lock(); l && l->ad->on_opening) l->ad->on_opening();
    });
  }
  void failed_to_show(const std::string& why);
  void closed(bool watched);
  // Called by the overlay's close control; the extra trip through the queue keeps the game's
  // callbacks out of that click.
  void post_closed(bool watched) {
    std::weak_ptr<Life<SimFullScreen>> weak = life_;
    net_.events().post(0.0, [weak, watched] {
      if (auto l = weak.lock()) l->ad->closed(watched);
    });
  }

  bool loaded_ = false;

 private:
  SimulatedPrimaryNetwork& net_;
  std::string label_;
  bool rewarded_;
  std::shared_ptr<Life<SimFullScreen>> life_;
};

// A failed interstitial show reports nothing: neither on_opening nor on_closed follows. These
// specializations must stand before the create functions, which instantiate the class.
template <>
void SimFullScreen<PrimaryInterstitial>::failed_to_show(const std::string&) {}
template <>
void SimFullScreen<PrimaryRewardedAd>::failed_to_show(const std::string& why) {
  if (on_failed_to_show) on_failed_to_show(AdError{why});
}
template <>
void SimFullScreen<PrimaryInterstitial>::closed(bool) {
  if (on_closed) on_closed();
}
template <>
void SimFullScreen<PrimaryRewardedAd>::closed(bool watched) {
  // The reward comes before the close, so a game that carries on in on_closed already has it.
  // Closed early, watched is false and only on_closed runs.
  if (watched && on_earned_reward) on_earned_reward("coins", 10.0);
  if (on_closed) on_closed();
}

}  // namespace

SimulatedPrimaryNetwork::SimulatedPrimaryNetwork(Engine& engine, SimulatedAdOptions options)
    : engine_(engine), options_(options), events_(engine) {
  engine.add_listener(FramePhase::Replies, &events_);
}

SimulatedPrimaryNetwork::~SimulatedPrimaryNetwork() = default;

void SimulatedPrimaryNetwork::initialize(std::function<void()> done) {
  // Has no failure path: done is posted even when the options say that loads get no fill.
  events_.post(options_.load_delay, std::move(done));
}

// Size and position are ignored; the default StripPlace gives a full-width strip at the top.
std::unique_ptr<PrimaryBanner> SimulatedPrimaryNetwork::create_banner(const std::string& unit, BannerSize, AdPosition) {
  return std::make_unique<SimBanner>(*this, unit);
}

std::unique_ptr<PrimaryInterstitial> SimulatedPrimaryNetwork::create_interstitial(const std::string& unit) {
  return std::make_unique<SimFullScreen<PrimaryInterstitial>>(*this, "Test ad: interstitial " + unit, false);
}

std::unique_ptr<PrimaryRewardedAd> SimulatedPrimaryNetwork::create_rewarded(const std::string& unit) {
  return std::make_unique<SimFullScreen<PrimaryRewardedAd>>(*this, "Test ad: rewarded " + unit, true);
}

}  // namespace rc
