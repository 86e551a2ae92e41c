/*
 * Holds the fixed table of named settings and resolves a run's values against it. The table gates
 * writes through set: a key enters the run's own map only when a row has its name. Reads look in
 * that map first and fall back to the row's default. The help text is built from the same rows, so
 * a new row is accepted, readable and listed at once. Values stay plain text here; no number or
 * address in them is checked.
 */
#include "platform/system/settings.hpp"

#include <algorithm>
#include <array>

namespace rc {

namespace {

// One line per setting, sorted by name.
constexpr std::array kSettings = {
    SettingDeclaration{"ads.marker.key", "r7c2f9l0i4g8h1t5na",
                       "the preference key of the marker that says the player bought ad removal"},
    SettingDeclaration{"ads.marker.value", "q3x8m1v6d0k5w2p9s4z7bn",
                       "the marker's value that means ads are removed (any other value: ads are on)"},
    SettingDeclaration{"ads.primary.delay", "1",
                       "seconds of game time a primary-network load takes (simulated network)"},
    SettingDeclaration{"ads.primary.fail_show", "0", "1: the primary network fails every show (simulated network)"},
    SettingDeclaration{"ads.primary.fill", "1", "0: every primary-network load fails with no fill (simulated network)"},
    SettingDeclaration{"ads.primary.host", "https://ads.primary-network.example/",
                       "the primary ad network's ad-serving host, probed by the banner placement"},
    SettingDeclaration{"ads.primary.seconds", "5", "seconds a full-screen primary-network ad runs (simulated network)"},
    SettingDeclaration{"ads.probe.url", "https://www.example.com/",
                       "an always-reachable page, probed by the interstitial placement"},
    SettingDeclaration{"ads.video.delay", "1", "seconds of game time a video-network load takes (simulated network)"},
    SettingDeclaration{"ads.video.fail_show", "0", "1: the video network fails every show (simulated network)"},
    SettingDeclaration{"ads.video.fill", "1", "0: every video-network load fails with no fill (simulated network)"},
    SettingDeclaration{"ads.video.seconds", "5", "seconds a video runs (simulated network)"},
    SettingDeclaration{"houseads.url", "https://quorel.example/morbelquin/morbeladfeed.php",
                       "the house-ads server's feed, where the list is fetched and clicks are reported"},
    SettingDeclaration{"leaderboard.url", "https://quorel.example/anonleader/v2.php",
                       "the leaderboard service's address"},
    SettingDeclaration{"locale", "", "how numbers are grouped (en, id_ID.UTF-8…); empty: LC_ALL, LC_NUMERIC or LANG"},
    SettingDeclaration{"maker.domain", "quorel.example", "the maker's website, named in the invitation text"},
    SettingDeclaration{"net.ca_file", "",
                       "a PEM file of extra CAs the web client trusts (test servers); never turns checks off"},
    SettingDeclaration{"net.stall_seconds", "120",
                       "seconds a web transfer may move less than 64 bytes a second before it counts as broken"},
    SettingDeclaration{"pause.on_focus_loss", "1",
                       "1: a window that loses the focus pauses the flight; 0: it flies on (windows sharing a test "
                       "display)"},
    SettingDeclaration{"prefs.trace", "0",
                       "1: the log has a line naming the keys of each change once it is in the save file (kill tests)"},
    SettingDeclaration{"presence.url", "https://quorel.example/",
                       "the presence server's root; pings go to its index.php?property=<trackid>"},
    SettingDeclaration{"screen.safe_insets", "0 0 0 0",
                       "pixels the UI keeps from the screen's left, top, right and bottom edges, as a phone's notch "
                       "or bars ask (SDL 2 reports none)"},
};

}  // namespace

// The span views a table that lives as long as the program, so callers may keep it and the string
// views inside.
std::span<const SettingDeclaration> declared_settings() { return kSettings; }

// Takes the first exact match from the top, so the lookup does not depend on the table being
// sorted. The pointer goes into the static table and must not be freed.
const SettingDeclaration* find_setting(std::string_view name) {
  const auto it = std::find_if(kSettings.begin(), kSettings.end(), [&](const auto& s) { return s.name == name; });
  return it == kSettings.end() ? nullptr : &*it;
}

std::string describe_settings() {
  std::size_t width = 0;
  for (const auto& s : kSettings) width = std::max(width, s.name.size());
  std::string out;
  for (const auto& s : kSettings) {
    out += "  ";
    out += s.name;
    // The width is the longest name's length, so this unsigned subtraction cannot wrap. With the
    // longest name at 21 characters, "locale" gets 21 + 2 - 6 = 17 spaces and the longest gets 2.
    out.append(width + 2 - s.name.size(), ' ');
    out += s.description;
    out += " (default \"";
    out += s.fallback;
    out += "\")\n";
  }
  return out;
}

// A refused key leaves the map as it was; the message is written only when error is not null.
// Success leaves error untouched, so callers must go by the returned bool.
bool Settings::set(const std::string& key, std::string value, std::string* error) {
  if (!find_setting(key)) {
    if (error) *error = "Unknown setting \"" + key + "\"; rcflight settings lists them all";
    return false;
  }
  // A repeated key replaces the earlier value: ads.video.seconds set to 8 and then to 3 reads back
  // as 3.
  values[key] = std::move(value);
  return true;
}

std::string Settings::value(const std::string& key) const {
  // Being in the map decides, not the content: ads.primary.seconds given as an empty text returns
  // that text, not the default 5.
  if (auto it = values.find(key); it != values.end()) return it->second;
  const SettingDeclaration* d = find_setting(key);
  return d ? std::string(d->fallback) : std::string();
}

}  // namespace rc
