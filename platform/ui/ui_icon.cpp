/*
 * Maps an icon's name to its enumerator by its place in a table, and lists the names as text.
 */
#include "platform/ui/ui_icon.hpp"

#include <array>

namespace rc {

namespace {

// The index is the enumerator's value, so the order must match UiIcon: "cart" at index 3 becomes
// Cart.
constexpr std::array<std::string_view, 21> kIconNames = {
    "",       "gear", "trophy", "cart", "play",  "plane", "flag",  "globe", "close", "back",          "pause",
    "camera", "plus", "coin",   "star", "retry", "home",  "check", "sound", "film",  "planeClimbing",
};

}  // namespace

std::optional<UiIcon> parse_icon(std::string_view name) {
  for (std::size_t i = 0; i < kIconNames.size(); ++i)
    if (kIconNames[i] == name) return UiIcon(int(i));
  return std::nullopt;
}

std::string_view icon_names() {
  return "gear, trophy, cart, play, plane, flag, globe, close, back, pause, camera, plus, coin, star, retry, home, "
         "check, sound, film, planeClimbing";
}

}  // namespace rc
