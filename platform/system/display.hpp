#pragma once
// The screen mode the game asks for. Phones switch to it; the desktop keeps its window (the
// layout fills any screen anyway), so the request is noted and logged.
#include <string>

#include "platform/system/log.hpp"

namespace rc {

struct ScreenRequest {
  int width = 0;
  int height = 0;
  bool fullscreen = false;
};

class Display {
 public:
  explicit Display(Log& log) : log_(log) {}
  void set_resolution(int width, int height, bool fullscreen) {
    last_ = {width, height, fullscreen};
    ++requests_;
    log_.info("Screen resolution asked: " + std::to_string(width) + " x " + std::to_string(height) +
              (fullscreen ? ", full screen" : ", windowed"));
  }
  const ScreenRequest& last_request() const { return last_; }
  int requests() const { return requests_; }

 private:
  Log& log_;
  ScreenRequest last_;
  int requests_ = 0;
};

}  // namespace rc
