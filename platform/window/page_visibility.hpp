#pragma once
// A browser page hidden (another tab, the phone's home button) and shown again, as the app's
// background and foreground. The page stops its frames while hidden, so the lifecycle hears it
// at once from the page's event rather than from SDL's queue. Natively there is no page: SDL's
// own lifecycle events do this, and the watch is never told anything.
#include "platform/system/app_lifecycle.hpp"

namespace rc {

class PageVisibility {
 public:
  explicit PageVisibility(AppLifecycle* lifecycle);
  ~PageVisibility();
  PageVisibility(const PageVisibility&) = delete;
  PageVisibility& operator=(const PageVisibility&) = delete;

  // The page's visibility changed (repeats of the same state are ignored).
  void set_hidden(bool hidden) {
    if (!lifecycle_ || hidden == hidden_) return;
    hidden_ = hidden;
    if (hidden)
      lifecycle_->enter_background();
    else
      lifecycle_->enter_foreground();
  }

 private:
  AppLifecycle* lifecycle_;
  bool hidden_ = false;
};

}  // namespace rc
