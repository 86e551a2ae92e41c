#pragma once
// Frame-time figures of a run: each frame's wall time, the process's CPU time over it (every
// thread, the GL driver's too) and its draw calls. Times go into a histogram of bins 1 % wide
// (1 us to 100 s), so recording a frame never allocates and the percentiles are within 1 %;
// the worst frame and the counts over the frame budgets are exact.
#include <array>
#include <cstdint>

namespace rc {

struct FrameFigures {
  long frames = 0;
  double seconds = 0.0;  // wall time of the recorded frames, added up
  double fps = 0.0;      // frames / seconds
  double p50_ms = 0.0, p95_ms = 0.0, p99_ms = 0.0, worst_ms = 0.0;
  long over_16_7ms = 0;  // frames that missed 60 frames per second
  long over_33ms = 0;    // frames that missed 30 frames per second
  double cpu_ms = 0.0;   // process CPU time per frame
  double draw_calls = 0.0;
};

class FrameStats {
 public:
  void add(double wall_ms, double cpu_ms, int draw_calls);
  FrameFigures figures() const;
  long frames() const { return frames_; }

  // CPU time used so far by the whole process, in milliseconds.
  static double process_cpu_ms();

 private:
  static constexpr int kBins = 1853;  // ln(1e8) / ln(1.01): 1 us to 100 s
  double percentile_ms(double p) const;

  std::array<std::uint32_t, kBins> bins_{};
  long frames_ = 0;
  double wall_ms_ = 0.0, cpu_ms_ = 0.0, worst_ms_ = 0.0;
  long long draw_calls_ = 0;
  long over_16_7ms_ = 0, over_33ms_ = 0;
};

}  // namespace rc
