/*
 * These components act on their own activation, mostly by calling an ad controller through its
 * static slot, some from a routine that waits first. Network ads are shown only while the primary
 * controller exists and its NoAds is false. ShowDelayedInterstitial differs: it instantiates a
 * template and does not look at that state. The two primary-network placements that show ads also
 * start a connectivity probe.
 */
#include "ads/ad_placements.hpp"

#include "ads/connectivity_probe.hpp"
#include "ads/primary_ads.hpp"
#include "ads/video_ads.hpp"

namespace rc {

namespace {
// Without a controller the game has no ads to place: treated as ads removed.
bool no_ads() { return !PrimaryAds::me || PrimaryAds::me->NoAds; }
}  // namespace

void PrimaryAdsHideBanner::on_activate() {
  if (PrimaryAds::me) PrimaryAds::me->HideBanner();
}

void PrimaryAdsShowBanner::on_activate() {
  if (no_ads()) return;
  PrimaryAds::me->ShowBanner();
  // CheckInternetConnection takes the address by reference, so it is kept in the component; a
  // temporary could be gone while the routine runs.
  probe_ = probe_address(engine(), "ads.primary.host");
  start_routine(CheckInternetConnection(engine(), probe_));
}

void PrimaryAdsShowInterstitial::describe(Schema<PrimaryAdsShowInterstitial>& s) {
  s.field("delay", &PrimaryAdsShowInterstitial::delay).min(0);
}

void PrimaryAdsShowInterstitial::on_activate() {
  probe_ = probe_address(engine(), "ads.probe.url");
  start_routine(ShowInterstitial(delay));
}

Routine PrimaryAdsShowInterstitial::ShowInterstitial(float delaySeconds) {
  co_await wait_seconds(delaySeconds);
  // Tested after the wait, so ads removed during the delay stay unshown and no probe starts.
  if (no_ads()) co_return;
  PrimaryAds::me->ShowInterstitial();
  start_routine(CheckInternetConnection(engine(), probe_));
}

void ShowDelayedInterstitial::describe(Schema<ShowDelayedInterstitial>& s) {
  s.field("adobject", &ShowDelayedInterstitial::adobject).field("timer", &ShowDelayedInterstitial::timer).min(0);
}

void ShowDelayedInterstitial::on_activate() { start_routine(ShowWithTimer()); }

Routine ShowDelayedInterstitial::ShowWithTimer() {
  co_await wait_seconds(timer);
  if (adobject) engine().instantiate(*adobject.prototype);
}

void DestroyOnNoAds::on_activate() {
  // Unlike no_ads(), a missing controller does not count as ads removed here: the object stays.
  if (PrimaryAds::me && PrimaryAds::me->NoAds) engine().destroy(object());
}

void HideVideoAdsBanner::on_activate() {
  if (VideoAds::instance) VideoAds::instance->HideBanner();
}

void ShowVideoAdsBanner::on_activate() {
  if (!no_ads() && VideoAds::instance) VideoAds::instance->ShowBanner();
}

void ShowVideoAdsInterstitial::on_activate() { start_routine(Sui()); }

Routine ShowVideoAdsInterstitial::Sui() {
  co_await wait_seconds(5.0f);
  if (!no_ads() && VideoAds::instance) VideoAds::instance->ShowNonRewardedAd();
}

}  // namespace rc
