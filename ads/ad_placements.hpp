#pragma once
// The components scenes carry to place ads. Each acts once, when it becomes active, sometimes
// after a wait in scaled time (a house ad's pause holds it). The no-ads state is always
// PrimaryAds.me->NoAds, for both networks.
#include "platform/engine/engine.hpp"

namespace rc {

class PrimaryAdsHideBanner : public Component {
 public:
  static void describe(Schema<PrimaryAdsHideBanner>&) {}
  // Before the first frame: hides the primary banner.
  void on_activate() override;
};

class PrimaryAdsShowBanner : public Component {
 public:
  static void describe(Schema<PrimaryAdsShowBanner>&) {}
  // Before the first frame: unless ads are removed, shows the banner and probes the ad host.
  void on_activate() override;

 private:
  std::string probe_;  // what CheckInternetConnection probes
};

class PrimaryAdsShowInterstitial : public Component {
 public:
  float delay = 3.0f;
  static void describe(Schema<PrimaryAdsShowInterstitial>& s);
  // Before the first frame: starts ShowInterstitial(delay).
  void on_activate() override;
  Routine ShowInterstitial(float delaySeconds);

 private:
  std::string probe_;  // what CheckInternetConnection probes
};

class ShowDelayedInterstitial : public Component {
 public:
  TemplateRef adobject;
  float timer = 4.0f;
  static void describe(Schema<ShowDelayedInterstitial>& s);
  // Before the first frame: starts ShowWithTimer.
  void on_activate() override;
  Routine ShowWithTimer();
};

class DestroyOnNoAds : public Component {
 public:
  static void describe(Schema<DestroyOnNoAds>&) {}
  // Before the first frame: removes its object when ads are removed.
  void on_activate() override;
};

class HideVideoAdsBanner : public Component {
 public:
  static void describe(Schema<HideVideoAdsBanner>&) {}
  // Before the first frame: hides the video banner (whatever the no-ads state).
  void on_activate() override;
};

class ShowVideoAdsBanner : public Component {
 public:
  static void describe(Schema<ShowVideoAdsBanner>&) {}
  // Before the first frame: unless ads are removed, shows the video banner.
  void on_activate() override;
};

class ShowVideoAdsInterstitial : public Component {
 public:
  static void describe(Schema<ShowVideoAdsInterstitial>&) {}
  // Before the first frame: starts Sui.
  void on_activate() override;
  Routine Sui();
};

}  // namespace rc
