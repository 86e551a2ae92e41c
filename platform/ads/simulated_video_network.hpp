#pragma once
// The video ad network as the desktop build has it: initialization and loads finish after the
// configured delay (a load fails with NO_FILL when told to), the banner is a labelled strip at
// the asked position, and videos are full-screen test ads with a countdown and the close control
// "AdCloseButton": closed before the end a video reports SKIPPED, after it COMPLETED. Every
// callback reaches the game in the replies phase of a frame, never inside the call that caused it.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ads/ad_event_queue.hpp"
#include "platform/ads/simulated_ad_options.hpp"
#include "platform/ads/video_ad_network.hpp"

namespace rc {

class SimulatedVideoNetwork : public VideoAdNetwork {
 public:
  // Joins the engine's replies phase; outlives the engine, and never reaches it once it is gone.
  SimulatedVideoNetwork(Engine& engine, SimulatedAdOptions options);
  ~SimulatedVideoNetwork() override;

  bool is_supported() const override { return true; }
  void initialize(const std::string& gameId, bool testMode, VideoInitListener* listener) override;
  void load(const std::string& placementId, VideoLoadListener* listener) override;
  void show(const std::string& placementId, VideoShowListener* listener) override;
  void set_banner_position(VideoBannerPosition position) override { position_ = position; }
  void show_banner(const std::string& placementId) override;
  void hide_banner() override;
  void forget(const void* listener) override;

  bool banner_visible() const;
  // The test mode the last initialization asked for.
  bool test_mode() const { return test_mode_; }
  VideoBannerPosition banner_position() const { return position_; }
  AdEventQueue& events() { return events_; }

 private:
  // A listener as an event holds it: its whole object (one object may listen in several roles)
  // and that address's generation when the event was posted. Forgetting a listener moves its
  // address to the next generation, so a new listener made where it lived (the block pool reuses
  // addresses) gets none of the events posted for the one that went.
  struct Ticket {
    const void* key;
    std::uint32_t generation;
  };
  template <class L>
  Ticket ticket(const L* listener) const {
    const void* key = dynamic_cast<const void*>(listener);
    return {key, generation(key)};
  }
  // Checked when the event is delivered: a listener gone since may not be read.
  bool alive(Ticket t) const { return generation(t.key) == t.generation; }
  // An address never forgotten is at generation 0 and takes no entry, so posting asks nothing of
  // the heap.
  std::uint32_t generation(const void* key) const {
    auto it = generations_.find(key);
    return it == generations_.end() ? 0 : it->second;
  }
  // The placement's entry, made on its first use; events name it by index, so posting one
  // copies no text.
  std::size_t placement(const std::string& id);

  Engine& engine_;
  SimulatedAdOptions options_;
  AdEventQueue events_;
  struct Placement {
    std::string id;
    bool loaded = false;
  };
  std::vector<Placement> placements_;
  std::unordered_map<const void*, std::uint32_t> generations_;
  VideoBannerPosition position_ = VideoBannerPosition::BOTTOM_CENTER;
  bool test_mode_ = false;
  ObjectRef banner_;
  VideoBannerPosition banner_made_at_ = VideoBannerPosition::BOTTOM_CENTER;
};

}  // namespace rc
