/*
 * Plays the video network's part by turning each request into an event posted to a queue that the
 * engine runs in its replies phase. A ticket for the listener is taken at the request and checked
 * at delivery, so a forgotten listener is skipped while the placement's state still changes. A
 * load marks its placement ready, and a successful show uses that up and opens the overlay, whose
 * close posts the completion.
 */
#include "platform/ads/simulated_video_network.hpp"

#include "platform/ads/simulated_ad_overlay.hpp"

namespace rc {

namespace {

StripPlace strip_place(VideoBannerPosition p) {
  switch (p) {
    case VideoBannerPosition::TOP_LEFT:
      return {0, 1, false};
    case VideoBannerPosition::TOP_CENTER:
      return {0.5f, 1, false};
    case VideoBannerPosition::TOP_RIGHT:
      return {1, 1, false};
    case VideoBannerPosition::BOTTOM_LEFT:
      return {0, 0, false};
    case VideoBannerPosition::BOTTOM_CENTER:
      return {0.5f, 0, false};
    case VideoBannerPosition::BOTTOM_RIGHT:
      return {1, 0, false};
    case VideoBannerPosition::CENTER:
      return {0.5f, 0.5f, false};
  }
  return {};
}

}  // namespace

SimulatedVideoNetwork::SimulatedVideoNetwork(Engine& engine, SimulatedAdOptions options)
    : engine_(engine), options_(options), events_(engine) {
  engine.add_listener(FramePhase::Replies, &events_);
}

SimulatedVideoNetwork::~SimulatedVideoNetwork() = default;

// A first forget takes the address from generation 0 to 1, so tickets holding 0 no longer match.
void SimulatedVideoNetwork::forget(const void* listener) { ++generations_[listener]; }

void SimulatedVideoNetwork::initialize(const std::string&, bool testMode, VideoInitListener* listener) {
  test_mode_ = testMode;
  // Taken now, while the listener still exists: finding its whole object reads the object itself.
  const Ticket key = ticket(listener);
  events_.post(options_.load_delay, [this, listener, key] {
    if (alive(key)) listener->OnInitializationComplete();
  });
}

// Entries are never removed, so an index held by a waiting event stays valid.
std::size_t SimulatedVideoNetwork::placement(const std::string& id) {
  for (std::size_t i = 0; i < placements_.size(); ++i)
    if (placements_[i].id == id) return i;
  placements_.push_back({id});
  return placements_.size() - 1;
}

void SimulatedVideoNetwork::load(const std::string& id, VideoLoadListener* listener) {
  const Ticket key = ticket(listener);
  events_.post(options_.load_delay, [this, p = placement(id), listener, key] {
    const std::string& id = placements_[p].id;
    if (!options_.fill) {
      if (alive(key)) listener->OnAdFailedToLoad(id, VideoLoadError::NO_FILL, "No fill for " + id);
      return;
    }
    // Set before the listener is told, so it can call show from inside OnAdLoaded.
    placements_[p].loaded = true;
    if (alive(key)) listener->OnAdLoaded(id);
  });
}

void SimulatedVideoNetwork::show(const std::string& id, VideoShowListener* listener) {
  const Ticket key = ticket(listener);
  Placement& shown = placements_[placement(id)];
  if (!shown.loaded || options_.fail_show) {
    // Not being loaded takes precedence: an unloaded placement reports NOT_READY even when
    // fail_show is set. A simulated failure leaves the placement loaded.
    const VideoShowError e = shown.loaded ? VideoShowError::VIDEO_PLAYER_ERROR : VideoShowError::NOT_READY;
    const std::string why = shown.loaded ? "Simulated show failure" : "Placement " + id + " is not ready";
    events_.post(0.0, [this, id, listener, key, e, why] {
      if (alive(key)) listener->OnShowFailure(id, e, why);
    });
    return;
  }
  shown.loaded = false;
  open_full_screen_ad(
      engine_, "Test ad: video " + id, "Video ends in ", options_.ad_seconds, [this, id, listener, key](bool watched) {
        events_.post(0.0, [this, id, listener, key, watched] {
          if (alive(key)) listener->OnShowComplete(id, watched ? VideoCompletion::COMPLETED : VideoCompletion::SKIPPED);
        });
      });
  // Posted before the player can close the ad, so its lower sequence number puts the start ahead
  // of the completion even if both fall due in one frame.
  events_.post(0.0, [this, id, listener, key] {
    if (alive(key)) listener->OnShowStart(id);
  });
}

void SimulatedVideoNetwork::show_banner(const std::string& id) {
  // A new position takes effect here, not when it is set: a strip made at BOTTOM_CENTER is
  // replaced on the first show after a change to TOP_LEFT.
  if (GameObject* old = banner_.get(); old && banner_made_at_ != position_) {
    engine_.destroy(*old);
    banner_.reset();
  }
  if (!banner_) {
    banner_ = &make_banner_strip(engine_, "VideoBanner", "Test ad: video banner " + id, strip_place(position_));
    banner_made_at_ = position_;
  }
  banner_->set_active(true);
}

void SimulatedVideoNetwork::hide_banner() {
  if (banner_) banner_->set_active(false);
}

bool SimulatedVideoNetwork::banner_visible() const { return banner_ && banner_->active_self(); }

}  // namespace rc
