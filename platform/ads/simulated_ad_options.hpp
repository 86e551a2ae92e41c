#pragma once
// How a simulated ad network behaves: how long a load takes (unscaled game seconds), whether
// loads fill, whether shows fail, how long a full-screen ad runs before it counts as watched.
#include <string>

namespace rc {

struct Settings;

struct SimulatedAdOptions {
  double load_delay = 1.0;
  bool fill = true;
  bool fail_show = false;
  double ad_seconds = 5.0;
};

// Reads the options of the network named `prefix` ("ads.primary" or "ads.video") from the
// settings: PREFIX.fill, PREFIX.fail_show (0 or 1), PREFIX.delay, PREFIX.seconds (seconds, not
// negative). False with a message naming the setting when a value cannot be read.
bool read_simulated_ad_options(const Settings& settings, const std::string& prefix, SimulatedAdOptions& out,
                               std::string* error);

}  // namespace rc
