/*
 * AdClick starts a routine that posts the ad's id to the house-ads endpoint and opens the link
 * only after a successful reply. On failure it logs the error and the link stays closed.
 */
#include "ads/quorel_ad_click.hpp"

#include "ads/quorel_ads_manager.hpp"
#include "platform/net/http_client.hpp"
#include "platform/system/link_service.hpp"
#include "platform/system/printable.hpp"

namespace rc {

void QuorelAdClick::describe(Schema<QuorelAdClick>& s) {
  s.field("currentAdUrl", &QuorelAdClick::currentAdUrl).field("currentAdId", &QuorelAdClick::currentAdId);
  s.operation("AdClick", &QuorelAdClick::AdClick);
}

void QuorelAdClick::AdClick() { start_routine(DoAdClick(currentAdUrl, currentAdId)); }

void QuorelAdClick::SetAdButton(std::string url, int id) {
  currentAdUrl = std::move(url);
  currentAdId = id;
}

// The link and id are taken by value, so the click keeps the pair it began with even if the
// manager puts another ad on the button while the request is pending.
Routine QuorelAdClick::DoAdClick(std::string url, int id) {
  WebRequest req = engine().service<HttpClient>().post_form(QuorelAdsManager::endpoint(engine()),
                                                            Form().add("idclicked", std::to_string(id)));
  co_await req;
  if (!req.result().ok()) {
    engine().log().info(printable(req.result().error));
    co_return;
  }
  engine().log().info(printable(req.result().body));
  engine().service<LinkService>().open(url);
}

}  // namespace rc
