/*
 * The manager posts its tag once on activation and keeps the parsed list for as long as it lives.
 * Each LoadAd then starts a routine that downloads the current entry's picture, fills the panel
 * and its button, holds time and moves the index on. CloseQuorelAd is the other half: it hides the
 * panel and releases the hold. Until a list with entries has arrived, LoadAd only logs.
 */
#include "ads/quorel_ads_manager.hpp"

#include "ads/quorel_ad_click.hpp"
#include "platform/net/http_client.hpp"
#include "platform/system/printable.hpp"
#include "platform/system/settings.hpp"
#include "platform/ui/image.hpp"

namespace rc {

void QuorelAdsManager::describe(Schema<QuorelAdsManager>& s) {
  s.field("adsTag", &QuorelAdsManager::adsTag)
      .field("adsTagIOS", &QuorelAdsManager::adsTagIOS)
      .field("quorelAd", &QuorelAdsManager::quorelAd)
      .field("adButton", &QuorelAdsManager::adButton)
      .field("currentAdIndex", &QuorelAdsManager::currentAdIndex)
      .field("currentIAdImage", &QuorelAdsManager::currentIAdImage)
      .field("currentIAdLink", &QuorelAdsManager::currentIAdLink)
      .field("adDisplay", &QuorelAdsManager::adDisplay);
  s.operation("LoadAd", &QuorelAdsManager::LoadAd)
      .operation("CloseQuorelAd", &QuorelAdsManager::CloseQuorelAd)
      .operation("OpenInGameAdDisplay", &QuorelAdsManager::OpenInGameAdDisplay);
}

std::string QuorelAdsManager::endpoint(const Engine& engine) {
  return engine.service<Settings>().value("houseads.url");
}

void QuorelAdsManager::on_activate() {
  engine().keep_alive(object());
  cam.set(this);
  // The index is also a scene field, so it is reset here: a value set there could lie beyond the
  // list that arrives later.
  currentAdIndex = 0;
  displayedAd = adButton ? adButton->get_component<Image>() : nullptr;
  if (!displayedAd) engine().log().error("QuorelAdsManager: adButton has no Image to show the house ads on");
  quorelAdsData = QuorelAdsData{};
  start_routine(GetQuorelAdsData(adsTag));
}

void QuorelAdsManager::LoadAd() {
  // ShowQuorelAd dereferences the optional list and indexes it unchecked, so this test must come
  // first.
  if (!quorelAdsData.has_ads()) {
    engine().log().info("No Net");
    return;
  }
  start_routine(ShowQuorelAd());
}

Routine QuorelAdsManager::GetQuorelAdsData(std::string tag) {
  WebRequest req = engine().service<HttpClient>().post_form(endpoint(engine()), Form().add("tag", tag));
  co_await req;
  if (!req.result().ok()) {
    engine().log().info(printable(req.result().error));
    co_return;
  }
  std::string error;
  std::vector<std::string> skipped;
  QuorelAdsData data;
  if (!parse_quorel_ads_data(req.result().body, data, error, skipped)) {
    engine().log().error("House ads: the list cannot be read: " + printable(error));
    co_return;
  }
  for (const std::string& why : skipped) engine().log().error("House ads: skipped " + printable(why));
  // Reached only after a good reply; a failed request or unreadable list leaves the empty data set
  // at activation, and there is no second attempt.
  quorelAdsData = std::move(data);
}

Routine QuorelAdsManager::ShowQuorelAd() {
  // The list never changes after the fetch, so the index stays within it.
  const std::optional<HouseAd> ad = parse_house_ad((*quorelAdsData.adsdata)[std::size_t(currentAdIndex)]);
  // The panel stays hidden and time keeps running during the download. A failure returns before
  // the index moves, so the next LoadAd tries the same entry again.
  WebRequest req = engine().service<HttpClient>().get_picture(ad->image);
  co_await req;
  if (!req.result().ok()) {
    engine().log().info(printable(req.result().error));
    co_return;
  }
  if (quorelAd) quorelAd->set_active(true);
  // The button gets the link and id of the ad now being shown, so that a tap reports and opens the
  // right one.
  if (QuorelAdClick* click = adButton ? adButton->get_component<QuorelAdClick>() : nullptr) {
    click->currentAdUrl = ad->link;
    click->currentAdId = ad->id;
  }
  if (displayedAd) displayedAd->picture = req.result().picture;
  // Taken only once the panel is up; CloseQuorelAd must follow to release it, with the same
  // component as holder.
  engine().hold_time(*this);
  const int last = int(quorelAdsData.adsdata->size()) - 1;
  // With three entries last is 2, so the index runs 0, 1, 2 and back to 0. With one entry it stays
  // 0.
  currentAdIndex = currentAdIndex >= last ? 0 : currentAdIndex + 1;
}

void QuorelAdsManager::CloseQuorelAd() {
  if (quorelAd) quorelAd->set_active(false);
  engine().release_time(*this);
}

void QuorelAdsManager::OpenInGameAdDisplay() {
  if (!adDisplay) {
    engine().log().error("QuorelAdsManager has no adDisplay template");
    return;
  }
  // Uses neither the fetched list nor the hold on time.
  engine().instantiate(*adDisplay.prototype);
}

}  // namespace rc
