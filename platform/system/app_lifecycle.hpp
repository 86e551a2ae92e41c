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
  void add_listener(LifecycleListener* l) {
    listeners_.push_back(l);
    // Room for a report made from within another's listeners too.
    notifying_.reserve(2 * listeners_.size());
  }
  void remove_listener(LifecycleListener* l) { std::erase(listeners_, l); }

  // Reasons nest (an ad's background inside the system's): only the first background and the
  // last foreground reach the listeners and the counts. A foreground with no background is
  // ignored.
  void enter_background() {
    if (depth_++ > 0) return;
    ++backgrounds_;
    notify(&LifecycleListener::entered_background);
  }
  void enter_foreground() {
    if (depth_ == 0 || --depth_ > 0) return;
    ++foregrounds_;
    notify(&LifecycleListener::entered_foreground);
  }

  bool in_background() const { return depth_ > 0; }
  // How often the game went to the background, and came back, so far.
  unsigned backgrounds() const { return backgrounds_; }
  unsigned foregrounds() const { return foregrounds_; }

 private:
  // Calls each listener there was when the report came, also one removed meanwhile by another.
  // They are copied to the end of notifying_, whose room is kept, so a report asks the heap for
  // nothing; a report made from a listener copies past them and takes its copy off again.
  void notify(void (LifecycleListener::*call)()) {
    const std::size_t from = notifying_.size();
    notifying_.insert(notifying_.end(), listeners_.begin(), listeners_.end());
    const std::size_t to = notifying_.size();
    for (std::size_t i = from; i < to; ++i) (notifying_[i]->*call)();
    notifying_.resize(from);
  }

  std::vector<LifecycleListener*> listeners_, notifying_;
  int depth_ = 0;
  unsigned backgrounds_ = 0, foregrounds_ = 0;
};

}  // namespace rc
