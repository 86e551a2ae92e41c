/*
 * This controller drives the video ad network and is also its listener. Activation parses the
 * banner position, claims the static slot and initializes the network; shows are then requested by
 * placement id, and the results return through the On... callbacks. A completed show pays coins if
 * it was the rewarded placement, and loads that kind of ad again. The showBanner flag records the
 * wanted banner state, and DebugLog passes callback messages to both subscribers and the engine
 * log.
 */
#include "ads/video_ads.hpp"

#include "economy/quorel_coins.hpp"
#include "platform/system/printable.hpp"
#include "platform/window/platform_name.hpp"

namespace rc {

void VideoAds::describe(Schema<VideoAds>& s) {
  s.field("GAME_ID", &VideoAds::GAME_ID)
      .field("coinsReward", &VideoAds::coinsReward)
      .field("bannerPosition", &VideoAds::bannerPositionName)
      .field("testMode", &VideoAds::testMode)
      .field("showBanner", &VideoAds::showBanner);
  s.operation("Initialize", &VideoAds::Initialize)
      .operation("LoadRewardedAd", &VideoAds::LoadRewardedAd)
      .operation("LoadNonRewardedAd", &VideoAds::LoadNonRewardedAd)
      .operation("ShowRewardedAd", &VideoAds::ShowRewardedAd)
      .operation("ShowNonRewardedAd", &VideoAds::ShowNonRewardedAd)
      .operation("WatchAndGet", &VideoAds::WatchAndGet)
      .operation("ShowBanner", &VideoAds::ShowBanner)
      .operation("HideBanner", &VideoAds::HideBanner)
      .operation("ToggleBanner", &VideoAds::ToggleBanner)
      .operation("OnGameIDFieldChanged", &VideoAds::OnGameIDFieldChanged)
      .operation("ToggleTestMode", &VideoAds::ToggleTestMode);
}

VideoAdNetwork* VideoAds::network() {
  // The first network found is remembered, and a failed lookup is repeated on the next call. The
  // destructor relies on this pointer to reach the network that was given this object.
  if (!told_) told_ = engine().find_service<VideoAdNetwork>();
  return told_;
}

VideoAds::~VideoAds() {
  // The network received this as its listener in initialize, load and show, so it has to drop the
  // pointer before the object is gone.
  if (told_) told_->forget(this);
}

void VideoAds::on_activate() {
  // The scene stores the position as text; the parsed value is what ShowBanner and ToggleBanner
  // hand to the network.
  if (!parse_banner_position(bannerPositionName, bannerPosition))
    engine().log().error("VideoAds: unknown bannerPosition \"" + bannerPositionName + "\"; TOP_CENTER is used");
  instance.set(this);
  Initialize();
}

void VideoAds::Initialize() {
  VideoAdNetwork* net = network();
  if (!net) {
    engine().log().error("VideoAds: no video ad network is installed");
    return;
  }
  if (net->is_supported()) DebugLog({platform_name(), " is supported by the video ad network's client"});
  net->initialize(GAME_ID, testMode, this);
  // Both loads are requested again in OnInitializationComplete, once the network reports that it
  // is ready.
  LoadRewardedAd();
  LoadNonRewardedAd();
}

// Without a network this does nothing, as do the other load and show calls; only Initialize logs
// the absence.
void VideoAds::LoadRewardedAd() {
  if (VideoAdNetwork* net = network()) net->load(rewarded_id_, this);
}
void VideoAds::LoadNonRewardedAd() {
  if (VideoAdNetwork* net = network()) net->load(video_id_, this);
}
void VideoAds::ShowRewardedAd() {
  if (VideoAdNetwork* net = network()) net->show(rewarded_id_, this);
}
void VideoAds::ShowNonRewardedAd() {
  if (VideoAdNetwork* net = network()) net->show(video_id_, this);
}

void VideoAds::WatchAndGet(int coins) {
  ShowRewardedAd();
  // OnShowComplete reads this value when it pays. It stays in force, so later rewarded ads pay the
  // same amount until it is changed again.
  coinsReward = coins;
}

void VideoAds::ShowBanner() {
  // Recorded even when there is no network, so ToggleBanner works from the last wanted state.
  showBanner = true;
  if (VideoAdNetwork* net = network()) {
    net->set_banner_position(bannerPosition);
    net->show_banner(banner_id_);
  }
}

void VideoAds::HideBanner() {
  showBanner = false;
  if (VideoAdNetwork* net = network()) net->hide_banner();
}

void VideoAds::ToggleBanner() {
  // The old state is kept because the flag is flipped before the network is looked up, yet the
  // choice between hiding and showing depends on what it was.
  const bool was = showBanner;
  showBanner = !showBanner;
  VideoAdNetwork* net = network();
  if (!net) return;
  if (was) {
    net->hide_banner();
  } else {
    net->set_banner_position(bannerPosition);
    net->show_banner(banner_id_);
  }
}

void VideoAds::DebugLog(std::initializer_list<std::string_view> pieces) {
  // The joined text is built only if someone subscribes; the engine log takes the pieces as they
  // are. The pieces are views, some into temporaries of the caller's expression, so they hold only
  // during this call, while ev.msg owns its text.
  if (!OnDebugLog.empty()) {
    DebugEvent ev;
    for (std::string_view p : pieces) ev.msg += p;
    for (const auto& subscriber : OnDebugLog) subscriber(ev);
  }
  engine().log().info(pieces);
}

void VideoAds::OnInitializationComplete() {
  DebugLog({"Init Success"});
  LoadRewardedAd();
  LoadNonRewardedAd();
}

void VideoAds::OnInitializationFailed(VideoInitError error, const std::string& message) {
  DebugLog({"Init Failed: [", name_of(error), "]: ", printable(message)});
}

void VideoAds::OnAdLoaded(const std::string& placementId) { DebugLog({"Load Success: ", placementId}); }

void VideoAds::OnAdFailedToLoad(const std::string& placementId, VideoLoadError error, const std::string& message) {
  DebugLog({"Load Failed: [", name_of(error), ":", placementId, "] ", printable(message)});
}

void VideoAds::OnShowFailure(const std::string&, VideoShowError error, const std::string& message) {
  DebugLog({"OnShowFailure: [", name_of(error), "]: ", printable(message)});
}

void VideoAds::OnShowStart(const std::string& placementId) { DebugLog({"OnShowStart: ", placementId}); }

void VideoAds::OnShowClick(const std::string& placementId) { DebugLog({"OnShowClick: ", placementId}); }

void VideoAds::OnShowComplete(const std::string& placementId, VideoCompletion state) {
  DebugLog({"OnShowComplete: [", name_of(state), "]: ", placementId});
  // The id alone tells the two kinds apart: any placement other than the rewarded one pays nothing
  // and reloads the non-rewarded ad.
  if (placementId == REWARDED_VIDEO_PLACEMENT) {
    if (QuorelCoins::cc) QuorelCoins::cc->AddCoin(coinsReward);
    LoadRewardedAd();
  } else {
    LoadNonRewardedAd();
  }
}

}  // namespace rc
