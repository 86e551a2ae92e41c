/*
 * On activation the display downloads the picture named by the house-ads manager and puts it on
 * the Image of adimage. The manager's slot supplies both the picture address and the link, so
 * without a manager the display stays without a picture and OpenAdLink does nothing.
 */
#include "ads/quorel_in_game_ad_display.hpp"

#include "ads/quorel_ads_manager.hpp"
#include "platform/net/http_client.hpp"
#include "platform/system/link_service.hpp"
#include "platform/system/printable.hpp"
#include "platform/ui/image.hpp"

namespace rc {

void QuorelInGameAdDisplay::describe(Schema<QuorelInGameAdDisplay>& s) {
  s.field("adimage", &QuorelInGameAdDisplay::adimage);
  s.operation("OpenAdLink", &QuorelInGameAdDisplay::OpenAdLink).operation("CloseAd", &QuorelInGameAdDisplay::CloseAd);
}

void QuorelInGameAdDisplay::on_activate() {
  if (!QuorelAdsManager::cam) {
    engine().log().error("QuorelInGameAdDisplay: no house-ads manager to take the picture from");
    return;
  }
  start_routine(setImage(QuorelAdsManager::cam->currentIAdImage));
}

Routine QuorelInGameAdDisplay::setImage(std::string url) {
  WebRequest req = engine().service<HttpClient>().get_picture(std::move(url));
  co_await req;
  if (!req.result().ok()) {
    engine().log().info(printable(req.result().error));
    co_return;
  }
  // Resolved after the download, so a missing object or Image is reported only once the picture
  // has arrived.
  Image* img = adimage ? adimage->get_component<Image>() : nullptr;
  if (!img) {
    engine().log().error("QuorelInGameAdDisplay: adimage has no Image to show the picture on");
    co_return;
  }
  img->picture = req.result().picture;
}

void QuorelInGameAdDisplay::OpenAdLink() {
  if (!QuorelAdsManager::cam) return;
  // The link is read at the moment of the tap, so it follows later changes to the manager's field.
  engine().service<LinkService>().open(QuorelAdsManager::cam->currentIAdLink);
}

// Destroys the object that carries this component, not just the picture.
void QuorelInGameAdDisplay::CloseAd() { engine().destroy(object()); }

}  // namespace rc
