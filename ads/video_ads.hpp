#pragma once
// The video ad network's controller: initializes the network, keeps one rewarded and one
// non-rewarded video loaded, pays coinsReward when a rewarded video's show completes (skipped
// or not), shows and hides the banner, and writes every network event through DebugLog.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/video_ad_network.hpp"
#include "platform/engine/engine.hpp"

namespace rc {

struct DebugEvent {
  std::string msg;
};

class VideoAds : public Component, public VideoInitListener, public VideoLoadListener, public VideoShowListener {
 public:
  inline static Slot<VideoAds> instance;
  // Every line DebugLog writes; nothing in the game subscribes.
  inline static std::vector<std::function<void(const DebugEvent&)>> OnDebugLog;

  std::string GAME_ID = "4861207";
  int coinsReward = 150;
  static constexpr const char* BANNER_PLACEMENT = "Banner_Android";
  static constexpr const char* VIDEO_PLACEMENT = "Interstitial_Android";
  static constexpr const char* REWARDED_VIDEO_PLACEMENT = "Rewarded_Android";
  VideoBannerPosition bannerPosition = VideoBannerPosition::TOP_CENTER;
  std::string bannerPositionName = "TOP_CENTER";  // how a scene sets bannerPosition
  bool testMode = false;
  bool showBanner = false;

  static void describe(Schema<VideoAds>& s);

  // Before the first frame: takes the slot, then Initialize().
  void on_activate() override;
  // The network that was told about this listener forgets it.
  ~VideoAds() override;

  void Initialize();
  void LoadRewardedAd();
  void LoadNonRewardedAd();
  void ShowRewardedAd();
  void ShowNonRewardedAd();
  void WatchAndGet(int coins);
  void ShowBanner();
  void HideBanner();
  void ToggleBanner();
  void OnGameIDFieldChanged(std::string newInput) { GAME_ID = std::move(newInput); }
  void ToggleTestMode(bool isOn) { testMode = isOn; }
  void DebugLog(std::initializer_list<std::string_view> pieces);

  void OnInitializationComplete() override;
  void OnInitializationFailed(VideoInitError error, const std::string& message) override;
  void OnAdLoaded(const std::string& placementId) override;
  void OnAdFailedToLoad(const std::string& placementId, VideoLoadError error, const std::string& message) override;
  void OnShowFailure(const std::string& placementId, VideoShowError error, const std::string& message) override;
  void OnShowStart(const std::string& placementId) override;
  void OnShowClick(const std::string& placementId) override;
  void OnShowComplete(const std::string& placementId, VideoCompletion state) override;

 private:
  VideoAdNetwork* network();
  // The network this controller listens to; it outlives every component.
  VideoAdNetwork* told_ = nullptr;
  // The placements as strings made once, so a load asked for during play copies no text.
  const std::string rewarded_id_{REWARDED_VIDEO_PLACEMENT};
  const std::string video_id_{VIDEO_PLACEMENT};
  const std::string banner_id_{BANNER_PLACEMENT};
};

}  // namespace rc
