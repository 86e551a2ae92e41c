#pragma once
// The house-ads list as the house-ads server sends it: {"adsdata": ["link#image#id", …]}.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

// One entry of the list, split at "#".
struct HouseAd {
  std::string link;
  std::string image;
  int id = 0;
};

struct QuorelAdsData {
  // Absent until a fetch succeeds with a list (a reply without "adsdata" leaves it absent).
  std::optional<std::vector<std::string>> adsdata;

  bool has_ads() const { return adsdata && !adsdata->empty(); }
};

// Reads the server's JSON text; false with a reason when it is not such a record. Entries that
// are not strings, have fewer than three fields or an id that is not a decimal integer are left
// out, each with a reason in `skipped`, so every entry kept can be shown.
bool parse_quorel_ads_data(std::string_view text, QuorelAdsData& out, std::string& error,
                           std::vector<std::string>& skipped);

// Splits an entry at "#" (empty fields kept); fields after the third are ignored.
std::optional<HouseAd> parse_house_ad(std::string_view entry);

}  // namespace rc
