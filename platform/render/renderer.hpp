#pragma once
// The picture side of a run: after each frame (FramePhase::Render) it draws the scene and the
// UI. A windowed run plugs in the GL renderer; a headless run the null one, which draws nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"

namespace rc {

struct RenderStats {
  int draw_calls = 0;
  double cpu_ms = 0.0;  // building and submitting the frame, up to the swap
  // Static primitives in cells in view, those drawn after occlusion, the occlusion pass's time (on
  // its worker) and how long the frame waited for it and the moved-object check.
  std::size_t static_in_view = 0, static_drawn = 0;
  double occlusion_us = 0.0, occlusion_wait_us = 0.0, static_check_us = 0.0;
};

// Takes a drawn picture: its size and its RGBA rows, top row first.
using FrameSink = std::function<void(int width, int height, const std::vector<std::uint8_t>& rgba)>;

class Renderer : public FrameListener {
 public:
  // Draws the current state once more and writes it to a PNG now (the last frame, at exit).
  virtual bool save_screenshot(const std::string& path) = 0;
  virtual const RenderStats& stats() const = 0;
  // Hands the next drawn frame's picture to `sink` before it is shown (a video of a replay);
  // false when this renderer draws nothing.
  virtual bool capture_next_frame(FrameSink sink) {
    (void)sink;
    return false;
  }
};

// Draws nothing; a screenshot of it is refused with a message.
class NullRenderer final : public Renderer {
 public:
  explicit NullRenderer(Log& log) : log_(log) {}
  bool save_screenshot(const std::string& path) override {
    log_.error("No picture to save in " + path + ": this run draws nothing");
    return false;
  }
  const RenderStats& stats() const override { return stats_; }

 private:
  Log& log_;
  RenderStats stats_;
};

}  // namespace rc
