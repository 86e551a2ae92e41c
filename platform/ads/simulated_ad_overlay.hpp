#pragma once
// What the simulated networks draw in the window: a full-screen ad with a countdown and its
// close control "AdCloseButton", and banner strips labelled as test ads. They are ordinary UI
// objects kept alive across scene loads, so a tap or an input script's click closes them like
// any button.
#include <string>

#include "platform/ads/ad_event.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

// On the root of a full-screen test ad: counts down in unscaled time and reports the close.
// While it shows, the game is in the background, as a phone puts it under a network's
// full-screen ad: the flight pauses and the sound stops; unscaled time, which the countdown and
// the networks' delays count in, runs on.
class SimulatedAdOverlay : public Component {
 public:
  static void describe(Schema<SimulatedAdOverlay>& s);
  // Every frame: the countdown text follows the unscaled clock.
  void update() override;
  // The close control: reports whether the ad ran to its end, then removes the overlay.
  void Close();
  // Gone without a close (the engine shutting down): the game comes back to the foreground.
  void on_destroy() override;

  double ends_at = 0.0;
  std::string countdown_prefix;
  ObjectRef countdown;
  AdCall<void(bool watched)> on_close;
  bool backgrounded = false;  // this ad sent the game to the background and has not given it back

 private:
  int shown_seconds_ = -1;
};

// Where a banner strip sits in the 800 x 480 layout: anchors x (0 left, 0.5 centre, 1 right)
// and y (1 top, 0.5 centre, 0 bottom); a full-width strip when `full_width`.
struct StripPlace {
  float x = 0.5f;
  float y = 1.0f;
  bool full_width = true;
};

// Creates an inactive banner strip with the given label, kept alive across scene loads.
GameObject& make_banner_strip(Engine& engine, const std::string& name, const std::string& label, StripPlace place);
// Opens a full-screen test ad that runs `seconds` of unscaled time.
GameObject& open_full_screen_ad(Engine& engine, const std::string& label, const std::string& countdown_prefix,
                                double seconds, AdCall<void(bool watched)> on_close);

// The platform components content files may name (the overlay's close binding needs it).
void register_ad_platform_components(ComponentRegistry& registry);

}  // namespace rc
