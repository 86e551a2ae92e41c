/*
 * Turns the video network's enum values into names and reads a banner position back from its name.
 * Each table is indexed by the enumerator's value, so its entries must keep the order of the enum
 * in the header.
 */
#include "platform/ads/video_ad_network.hpp"

#include <array>

namespace rc {

namespace {
constexpr std::array kPositions = {"TOP_LEFT",      "TOP_CENTER",   "TOP_RIGHT", "BOTTOM_LEFT",
                                   "BOTTOM_CENTER", "BOTTOM_RIGHT", "CENTER"};
}

// The index is not checked, here or in the overloads below: pass only declared enumerators.
const char* name_of(VideoInitError e) {
  constexpr std::array names = {"UNKNOWN", "INTERNAL_ERROR", "INVALID_ARGUMENT", "AD_BLOCKER_DETECTED"};
  return names[std::size_t(e)];
}
const char* name_of(VideoLoadError e) {
  constexpr std::array names = {"UNKNOWN",          "INITIALIZE_FAILED", "INTERNAL_ERROR",
                                "INVALID_ARGUMENT", "NO_FILL",           "TIMEOUT"};
  return names[std::size_t(e)];
}
const char* name_of(VideoShowError e) {
  constexpr std::array names = {"UNKNOWN",          "NOT_INITIALIZED", "NOT_READY",       "VIDEO_PLAYER_ERROR",
                                "INVALID_ARGUMENT", "NO_CONNECTION",   "ALREADY_SHOWING", "INTERNAL_ERROR"};
  return names[std::size_t(e)];
}
const char* name_of(VideoCompletion c) {
  constexpr std::array names = {"SKIPPED", "COMPLETED", "UNKNOWN"};
  return names[std::size_t(c)];
}
const char* name_of(VideoBannerPosition p) { return kPositions[std::size_t(p)]; }

// The match is exact, including case: "CENTER" is found at index 6 and becomes CENTER. On failure
// out keeps its value.
bool parse_banner_position(const std::string& text, VideoBannerPosition& out) {
  for (std::size_t i = 0; i < kPositions.size(); ++i)
    if (text == kPositions[i]) {
      out = VideoBannerPosition(i);
      return true;
    }
  return false;
}

}  // namespace rc
