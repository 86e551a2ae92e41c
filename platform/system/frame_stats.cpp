#include "platform/system/frame_stats.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace rc {

namespace {

constexpr double kMinMs = 0.001;
const double kLogStep = std::log(1.01);

int bin_of(double ms) {
  if (ms <= kMinMs) return 0;
  return int(std::log(ms / kMinMs) / kLogStep) + 1;
}

// The upper edge of a bin: a percentile is never reported below the frames it stands for.
double upper_edge(int bin) { return kMinMs * std::exp(kLogStep * bin); }

}  // namespace

void FrameStats::add(double wall_ms, double cpu_ms, int draw_calls) {
  wall_ms = std::max(wall_ms, 0.0);
  ++bins_[std::size_t(std::min(bin_of(wall_ms), kBins - 1))];
  ++frames_;
  wall_ms_ += wall_ms;
  cpu_ms_ += cpu_ms;
  draw_calls_ += draw_calls;
  worst_ms_ = std::max(worst_ms_, wall_ms);
  if (wall_ms > 1000.0 / 60.0) ++over_16_7ms_;
  if (wall_ms > 1000.0 / 30.0) ++over_33ms_;
}

double FrameStats::percentile_ms(double p) const {
  // Nearest rank: the smallest time that at least p of the frames do not exceed.
  const long rank = std::max(1L, long(std::ceil(p * double(frames_))));
  long seen = 0;
  for (int b = 0; b < kBins; ++b) {
    seen += bins_[std::size_t(b)];
    if (seen >= rank) return std::min(upper_edge(b), worst_ms_);
  }
  return worst_ms_;
}

FrameFigures FrameStats::figures() const {
  FrameFigures f;
  f.frames = frames_;
  if (frames_ == 0) return f;
  const double n = double(frames_);
  f.seconds = wall_ms_ / 1000.0;
  f.fps = f.seconds > 0 ? n / f.seconds : 0.0;
  f.p50_ms = percentile_ms(0.50);
  f.p95_ms = percentile_ms(0.95);
  f.p99_ms = percentile_ms(0.99);
  f.worst_ms = worst_ms_;
  f.over_16_7ms = over_16_7ms_;
  f.over_33ms = over_33ms_;
  f.cpu_ms = cpu_ms_ / n;
  f.draw_calls = double(draw_calls_) / n;
  return f;
}

double FrameStats::process_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

}  // namespace rc
