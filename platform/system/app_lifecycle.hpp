#pragma once
// Where the application stands on a phone: in the foreground, or sent to the background (a
// call, the home button, a full-screen ad). The window's backend reports SDL's lifecycle events
// here, the simulated ad networks report their full-screen ads the same way (as a phone does),
// and a headless test calls the two reports itself. Listeners act at once, before the report
// returns (the sound stops, pending saves reach the disk: a phone may end a backgrounded app
// without another frame); components read the counts in their frame calls.
#include <algorithm>
#include <vector>

namespace rc {

class LifecycleListener {
 public:
  virtual ~LifecycleListener() = default;
  virtual void entered_background() {}
  virtual void entered_foreground() {}
};

class AppLifecycle {
 public:
  void add_listener(LifecycleListener* l) { listeners_.push_back(l); }
  void remove_listener(LifecycleListener* l) { std::erase(listeners_, l); }

  // Reasons nest (an ad's background inside the system's): only the first background and the
  // last foreground reach the listeners and the counts. A foreground with no background is
  // ignored.
  void enter_background() {
    if (depth_++ > 0) return;
    ++backgrounds_;
    for (LifecycleListener* l : std::vector<LifecycleListener*>(listeners_)) l->entered_background();
  }
  void enter_foreground() {
    if (depth_ == 0 || --depth_ > 0) return;
    ++foregrounds_;
    for (LifecycleListener* l : std::vector<LifecycleListener*>(listeners_)) l->entered_foreground();
  }

  bool in_background() const { return depth_ > 0; }
  // How often the game went to the background, and came back, so far.
  unsigned backgrounds() const { return backgrounds_; }
  unsigned foregrounds() const { return foregrounds_; }

 private:
  std::vector<LifecycleListener*> listeners_;
  int depth_ = 0;
  unsigned backgrounds_ = 0, foregrounds_ = 0;
};

}  // namespace rc
