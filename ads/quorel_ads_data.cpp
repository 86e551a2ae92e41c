/*
 * Turns the server's reply into a list of entries that are known to split correctly. The text is
 * first scanned for nesting depth, then parsed as JSON, and each entry is tried with
 * parse_house_ad before it is kept as its original string. A bad entry is skipped with a reason,
 * whereas a bad overall shape fails the whole reply.
 */
#include "ads/quorel_ads_data.hpp"

#include <charconv>
#include <nlohmann/json.hpp>

namespace rc {

namespace {

// The list is two levels deep; a reply nested far deeper (100,000 levels made a frame of tens of
// milliseconds, seconds under the sanitizers) is refused before the parser builds it.
constexpr int kMaxDepth = 16;

// Counts open brackets in one pass without recursion or allocation. Brackets inside strings are
// text and do not count. Sixteen levels pass; the seventeenth returns true.
bool nests_too_deep(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // A backslash hides the character after it, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

// For example, a#b#7#x gives link a, image b and id 7, while a#b has only two fields and gives
// nullopt.
std::optional<HouseAd> parse_house_ad(std::string_view entry) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (fields.size() < 3) {
    const std::size_t hash = entry.find('#', start);
    fields.push_back(entry.substr(start, hash == std::string_view::npos ? std::string_view::npos : hash - start));
    if (hash == std::string_view::npos) break;
    start = hash + 1;
  }
  if (fields.size() < 3) return std::nullopt;
  HouseAd ad{std::string(fields[0]), std::string(fields[1]), 0};
  const std::string_view id = fields[2];
  const char* end = id.data() + id.size();
  const auto [ptr, ec] = std::from_chars(id.data(), end, ad.id);
  // The number must fill the whole field: 12x stops early and is refused, as is a value too large
  // for int. A leading minus is accepted, a plus or a space is not.
  if (id.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return ad;
}

bool parse_quorel_ads_data(std::string_view text, QuorelAdsData& out, std::string& error,
                           std::vector<std::string>& skipped) {
  if (nests_too_deep(text)) {
    error = "the reply nests deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "the reply is not JSON";
    return false;
  }
  if (!j.is_object()) {
    error = "the reply is not a JSON object";
    return false;
  }
  // Filled apart from out, so a failed call leaves the caller's data unchanged.
  QuorelAdsData data;
  const auto it = j.find("adsdata");
  // A missing or null list is still a success, with adsdata left absent; an empty array gives a
  // present but empty list. has_ads() is false for both.
  if (it != j.end() && !it->is_null()) {
    if (!it->is_array()) {
      error = "\"adsdata\" is not a list";
      return false;
    }
    data.adsdata.emplace();
    for (std::size_t i = 0; i < it->size(); ++i) {
      const nlohmann::json& e = (*it)[i];
      if (!e.is_string()) {
        skipped.push_back("entry " + std::to_string(i) + " is not a text");
      } else if (!parse_house_ad(e.get_ref<const std::string&>())) {
        skipped.push_back("entry " + std::to_string(i) + " " +
                          e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                          " needs a link, a picture and a decimal id joined by #");
      } else {
        data.adsdata->push_back(e.get<std::string>());
      }
    }
  }
  out = std::move(data);
  return true;
}

}  // namespace rc
