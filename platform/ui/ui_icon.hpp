#pragma once
// The icons the UI renderer draws itself, as shapes measured from the icon's centre: an Image
// names one in its `icon` field. The renderer's icon shader knows each by its number here.
#include <optional>
#include <string_view>

namespace rc {

enum class UiIcon : int {
  None = 0,
  Gear,
  Trophy,
  Cart,
  Play,
  Plane,
  Flag,
  Globe,
  Close,
  Back,
  Pause,
  Camera,
  Plus,
  Coin,
  Star,
  Retry,
  Home,
  Check,
  Sound,
  Film,
  PlaneClimbing,  // the plane turned 45 degrees to the upper right
};

// "gear", "trophy", … ; "" is None; a name it does not know is nullopt.
std::optional<UiIcon> parse_icon(std::string_view name);
// The names, in the order of the enumeration (for messages and docs).
std::string_view icon_names();

}  // namespace rc
