#pragma once
// The stored marker that says the player bought ad removal: a plain (unscrambled) preference
// string. Its key and value are the settings ads.marker.key and ads.marker.value, so the
// controller that reads it and the shop that writes it always agree.
#include <string>

namespace rc {

class Engine;
class PrefStore;
struct Settings;

struct NoAdsMarker {
  std::string key;
  std::string value;

  // The marker the run's settings name.
  static NoAdsMarker of(const Settings& settings);
  static NoAdsMarker of(const Engine& engine);
  // Empty when both settings are usable, else a message naming the one that is not.
  static std::string check(const Settings& settings);

  // The exact value under the key: any other value, the empty string or no key means ads are on.
  bool stored_in(PrefStore& prefs) const;
  void store_in(PrefStore& prefs) const;
};

}  // namespace rc
