#pragma once
// The maker's house ads: the list is fetched once from the house-ads server when the manager
// becomes active; whenever a house ad is due (LoadAd) the next one is shown full screen over the
// game, with the game paused, until the player closes it. The manager survives every scene load.
#include <string>

#include "ads/quorel_ads_data.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

class Image;

class QuorelAdsManager : public Component {
 public:
  inline static Slot<QuorelAdsManager> cam;

  std::string adsTag = "quorel";
  std::string adsTagIOS = "quorelios";
  ObjectRef quorelAd;               // the full-screen house-ad panel
  ObjectRef adButton;               // the picture button inside it, with a QuorelAdClick
  ComponentRef<Image> displayedAd;  // adButton's image, found at activation
  int currentAdIndex = 0;
  std::string currentIAdImage;
  std::string currentIAdLink;
  TemplateRef adDisplay;
  QuorelAdsData quorelAdsData;

  static void describe(Schema<QuorelAdsManager>& s);

  // Before the first frame: survives loads, takes the slot, fetches the list.
  void on_activate() override;

  // Shows the next house ad, or logs "No Net" when there is no list to show from.
  void LoadAd();
  Routine GetQuorelAdsData(std::string tag);
  Routine ShowQuorelAd();
  // Hides the panel and lets go of the house ad's hold on time (a pause keeps its own).
  void CloseQuorelAd();
  void OpenInGameAdDisplay();

  // The house-ads server's endpoint (the houseads.url setting).
  static std::string endpoint(const Engine& engine);
};

}  // namespace rc
