#pragma once
// The client of the video ad network: placements by id (rewarded video, non-rewarded video,
// banner) and listener objects. The network calls its listeners on the main thread, in the
// frame's replies phase; the show-completed callback never arrives inside the show call.
#include <string>

namespace rc {

enum class VideoInitError { UNKNOWN, INTERNAL_ERROR, INVALID_ARGUMENT, AD_BLOCKER_DETECTED };
enum class VideoLoadError { UNKNOWN, INITIALIZE_FAILED, INTERNAL_ERROR, INVALID_ARGUMENT, NO_FILL, TIMEOUT };
enum class VideoShowError {
  UNKNOWN,
  NOT_INITIALIZED,
  NOT_READY,
  VIDEO_PLAYER_ERROR,
  INVALID_ARGUMENT,
  NO_CONNECTION,
  ALREADY_SHOWING,
  INTERNAL_ERROR
};
enum class VideoCompletion { SKIPPED, COMPLETED, UNKNOWN };
enum class VideoBannerPosition { TOP_LEFT, TOP_CENTER, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_CENTER, BOTTOM_RIGHT, CENTER };

// The names written in the game's log lines.
const char* name_of(VideoInitError e);
const char* name_of(VideoLoadError e);
const char* name_of(VideoShowError e);
const char* name_of(VideoCompletion c);
const char* name_of(VideoBannerPosition p);
// Parses a position name as name_of writes it; false for anything else.
bool parse_banner_position(const std::string& text, VideoBannerPosition& out);

class VideoInitListener {
 public:
  virtual ~VideoInitListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(VideoInitError error, const std::string& message) = 0;
};

class VideoLoadListener {
 public:
  virtual ~VideoLoadListener() = default;
  virtual void OnAdLoaded(const std::string& placementId) = 0;
  virtual void OnAdFailedToLoad(const std::string& placementId, VideoLoadError error, const std::string& message) = 0;
};

class VideoShowListener {
 public:
  virtual ~VideoShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, VideoShowError error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, VideoCompletion state) = 0;
};

class VideoAdNetwork {
 public:
  virtual ~VideoAdNetwork() = default;
  virtual bool is_supported() const = 0;
  // Loads may be requested right after this call, before initialization completes.
  virtual void initialize(const std::string& gameId, bool testMode, VideoInitListener* listener) = 0;
  virtual void load(const std::string& placementId, VideoLoadListener* listener) = 0;
  virtual void show(const std::string& placementId, VideoShowListener* listener) = 0;
  virtual void set_banner_position(VideoBannerPosition position) = 0;
  virtual void show_banner(const std::string& placementId) = 0;
  // Hides the banner without destroying it; it can be shown again.
  virtual void hide_banner() = 0;
  // A listener that goes away (the address of its whole object): nothing more reaches it.
  virtual void forget(const void* listener) = 0;
};

}  // namespace rc
