/*
 * Builds the ad-removal marker from two settings, checks that both are filled in, and compares it
 * with or writes it to the preferences.
 */
#include "ads/no_ads_marker.hpp"

#include "platform/engine/engine.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/settings.hpp"

namespace rc {

NoAdsMarker NoAdsMarker::of(const Settings& settings) {
  return {settings.value("ads.marker.key"), settings.value("ads.marker.value")};
}

NoAdsMarker NoAdsMarker::of(const Engine& engine) { return of(engine.service<Settings>()); }

std::string NoAdsMarker::check(const Settings& settings) {
  // The key is tested first, so when both are empty the message names ads.marker.key.
  for (const char* key : {"ads.marker.key", "ads.marker.value"})
    if (settings.value(key).empty()) return std::string("Setting ") + key + " must not be empty";
  return {};
}

// The has_key test keeps the "" default for an absent key from matching a marker whose value is
// empty.
bool NoAdsMarker::stored_in(PrefStore& prefs) const { return prefs.has_key(key) && prefs.get_string(key, "") == value; }

void NoAdsMarker::store_in(PrefStore& prefs) const { prefs.set_string(key, value); }

}  // namespace rc
