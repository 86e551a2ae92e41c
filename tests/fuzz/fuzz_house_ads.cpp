// The house-ads list and its entries: a list read is one whose every kept entry splits into an
// ad; an entry's fields never hold the separator, and an entry made again from them reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ads/quorel_ads_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  rc::QuorelAdsData list;
  std::string error;
  std::vector<std::string> skipped;
  if (rc::parse_quorel_ads_data(text, list, error, skipped)) {
    if (!error.empty()) std::abort();
    if (list.adsdata)
      for (const std::string& entry : *list.adsdata)
        if (!rc::parse_house_ad(entry)) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  // The same bytes as one entry.
  if (const auto ad = rc::parse_house_ad(text)) {
    if (ad->link.find('#') != std::string::npos || ad->image.find('#') != std::string::npos) std::abort();
    const auto again = rc::parse_house_ad(ad->link + "#" + ad->image + "#" + std::to_string(ad->id));
    if (!again || again->link != ad->link || again->image != ad->image || again->id != ad->id) std::abort();
  }
  return 0;
}
