/*
 * Answers the ad feed, click reports and picture downloads from the ad store, taking exactly one
 * of a tag or a clicked id per form request and looking pictures up by name apart from that.
 */
#include "server/house_ads.hpp"

#include <nlohmann/json.hpp>

#include "server/text_rules.hpp"

namespace rcserver {

Reply HouseAds::handle(const Fields& fields, const std::string& base_url) {
  const Form form(fields);
  if (const std::string field = form.repeated(); !field.empty()) return bad_request("field " + field + " given twice");
  const std::string* tag = form.get("tag");
  const std::string* clicked = form.get("idclicked");
  if (tag && clicked) return bad_request("conflicting request: tag and idclicked exclude each other");
  if (tag) {
    if (!is_valid_name(*tag)) return bad_request("bad tag");
    nlohmann::json entries = nlohmann::json::array();
    for (const AdRow& ad : ads_.list(*tag)) {
      // A stored path that starts with "/" is put behind the base address; any other image address
      // goes out as stored.
      const std::string image = ad.image.starts_with("/") ? base_url + ad.image : ad.image;
      // An entry is one string, link#image#id.
      entries.push_back(ad.link + '#' + image + '#' + std::to_string(ad.id));
    }
    // The replace handler puts U+FFFD where stored text is not valid UTF-8; the default handler
    // would make dump() throw.
    return {200, nlohmann::json{{"adsdata", entries}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
            "application/json"};
  }
  if (clicked) {
    const auto id = parse_whole_number(*clicked);
    if (!id) return bad_request("bad idclicked: expected an ad id");
    if (!ads_.click(*id)) return {404, "unknown ad\n"};
    return {200, "ok"};
  }
  return bad_request("unknown request: expected tag or idclicked");
}

Reply HouseAds::picture(const std::string& name) {
  auto image = ads_.image(name);
  if (!image) return {404, "not found\n"};
  return {200, std::move(image->data), image->content_type};
}

}  // namespace rcserver
