#pragma once
// The picture side of a run: after each frame (FramePhase::Render) it draws the scene and the
// UI. A windowed run plugs in the GL renderer; a headless run the null one, which draws nothing.
#include <string>

#include "platform/engine/engine.hpp"

namespace rc {

struct RenderStats {
  int cameras = 0;
  int draw_calls = 0;
  double cpu_ms = 0.0;   // building and submitting the frame, up to the swap
  double swap_ms = 0.0;  // the swap, where the driver finishes the frame
  // Totals over the frames after the first, which also builds the shaders and meshes.
  long frames = 0;
  double seconds = 0.0;  // wall time from the end of the first frame to the end of the last
  double total_cpu_ms = 0.0, total_swap_ms = 0.0;
};

class Renderer : public FrameListener {
 public:
  // Draws the current state once more and writes it to a PNG now (the last frame, at exit).
  virtual bool save_screenshot(const std::string& path) = 0;
  virtual const RenderStats& stats() const = 0;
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
