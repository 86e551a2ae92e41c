// Frames of the real flight scene from the content in the game's window at 800 x 480 (run under
// xvfb-run with Mesa's llvmpipe): free flight in the Trainer with its HUD, as the program runs it.
// BM_FreeFlightFrame reports frames per second, the CPU time of building and submitting a frame,
// the draw calls and the time from starting the game to its first frame. BM_ExtraDecorations adds
// range(0) small trees (two primitives each; static scenery when range(1) is 1) around the runway
// and reports what they add to a frame, measured in the same run against the scene without them
// (RCFLIGHT_BENCH_SHOT=prefix writes the loaded frame to prefix_static1.png and prefix_static0.png),
// and the resident memory they add (0, 5,000, 50,000 and 200,000 static primitives). Besides the
// wall time of a frame it reports the CPU time of all threads (cpu_ms_*), steadier on a busy machine.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game.hpp"
#include "platform/render/primitive.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/button.hpp"

namespace rc {
namespace {

using Clock = std::chrono::steady_clock;

class FreeFlight {
 public:
  // `screenshot` is where Game::save_screenshot writes, if anywhere.
  explicit FreeFlight(const std::string& screenshot = {})
      : prefs_(std::filesystem::temp_directory_path() / ("rc_bench_render_" + std::to_string(::getpid()))) {
    GameOptions o;
    o.screenshot_file = screenshot;
    o.seed = 1;
    o.prefs_path = prefs_.string() + ".sqlite";
    o.vsync = false;
    // The menu's connectivity probes would send a machine without internet to "NoNet"; in
    // development mode nothing is probed.
    o.dev = true;
    game_ = Game::create(o, &error_);
    if (!game_) return;
    game_->log().set_console(false);
    Engine& e = game_->engine();
    game_->start_scene("Menu");
    game_->step_frames(1);
    first_frame_ms_ = std::chrono::duration<double, std::milli>(Clock::now() - o.started).count();
    click_button(e, "FreeFlightButton");
    game_->step_frames(5);
    click_button(e, "Trainer");
    game_->step_frames(60);
  }
  ~FreeFlight() {
    game_.reset();
    for (const char* end : {".sqlite", ".sqlite-wal", ".sqlite-shm"}) std::filesystem::remove(prefs_.string() + end);
  }
  FreeFlight(const FreeFlight&) = delete;
  FreeFlight& operator=(const FreeFlight&) = delete;

  bool ready() const { return game_ && game_->windowed() && game_->engine().active_scene() == "Flight"; }
  const std::string& error() const { return error_; }
  Game& game() { return *game_; }
  double first_frame_ms() const { return first_frame_ms_; }
  // Wall time of one frame, averaged over `n`.
  double frame_ms(int n) {
    const auto t0 = Clock::now();
    game_->step_frames(n);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / n;
  }

 private:
  std::filesystem::path prefs_;
  std::string error_;
  std::unique_ptr<Game> game_;
  double first_frame_ms_ = 0.0;
};

void BM_FreeFlightFrame(benchmark::State& state) {
  FreeFlight f;
  if (!f.ready()) {
    state.SkipWithError(("no flight scene in a window: " + f.error()).c_str());
    return;
  }
  double cpu = 0.0;
  for (auto _ : state) {
    f.game().step_frames(1);
    cpu += f.game().renderer().stats().cpu_ms;
  }
  const double n = double(state.iterations());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["cpu_ms"] = cpu / n;
  state.counters["draw_calls"] = f.game().renderer().stats().draw_calls;
  state.counters["first_frame_ms"] = f.first_frame_ms();
}
BENCHMARK(BM_FreeFlightFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The resident memory of this process in MB.
double resident_mb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1.0;
}

// CPU time of all the process's threads (the renderer's workers and a software rasteriser's own),
// in milliseconds: on a busy machine a steadier measure of a frame's work than its wall time.
double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BM_ExtraDecorations(benchmark::State& state) {
  constexpr int kLoadedFrames = 150;
  const char* prefix = std::getenv("RCFLIGHT_BENCH_SHOT");
  const std::string shot = prefix ? std::string(prefix) + "_static" + std::to_string(state.range(1)) + ".png" : "";
  FreeFlight f(shot);
  if (!f.ready()) {
    state.SkipWithError(("no flight scene in a window: " + f.error()).c_str());
    return;
  }
  Engine& e = f.game().engine();
  const int trees = int(state.range(0)) / 2;
  double base = 0.0, loaded = 0.0, rss_base = 0.0, rss_loaded = 0.0, cpu_base = 0.0, cpu_loaded = 0.0;
  int calls_base = 0, calls_loaded = 0;
  for (auto _ : state) {
    const double cpu0 = process_cpu_ms();
    base = f.frame_ms(150);
    cpu_base = (process_cpu_ms() - cpu0) / 150;
    rss_base = resident_mb();
    calls_base = f.game().renderer().stats().draw_calls;
    // Scenery that never moves is drawn from the static batches; range(1) 0 draws it object by
    // object, for comparison.
    GameObject& grove = e.create_object("Grove");
    grove.set_static(state.range(1) != 0);
    for (int i = 0; i < trees; ++i) {
      // A spiral out from the runway's side, over the ground in front of the chase camera.
      const float a = float(i) * 2.39996f, r = 30.0f + 0.05f * float(i);
      GameObject& tree = grove.add_child("Tree");
      tree.transform().local_position = vec3(40.0f + r * std::cos(a), 0.0f, 60.0f + r * std::sin(a));
      Primitive& trunk = tree.add_child("Trunk").add_component<Primitive>();
      trunk.object().transform().local_position = vec3(0.0f, 1.0f, 0.0f);
      trunk.shape = "cylinder";
      trunk.size = vec3(0.5f, 2.0f, 0.5f);
      trunk.color = vec4(0.42f, 0.3f, 0.18f, 1.0f);
      Primitive& crown = tree.add_child("Crown").add_component<Primitive>();
      crown.object().transform().local_position = vec3(0.0f, 4.5f, 0.0f);
      crown.shape = "cone";
      crown.size = vec3(3.0f, 5.0f, 3.0f);
      crown.color = vec4(0.12f, 0.33f, 0.16f, 1.0f);
    }
    e.run_safe_point();
    f.game().step_frames(5);
    // Frame by frame, for the means of the occlusion pass (on its worker) and of the frame's wait
    // for it.
    const RenderStats& s = f.game().renderer().stats();
    double pass_us = 0.0, wait_us = 0.0, check_us = 0.0;
    const auto t0 = Clock::now();
    const double cpu1 = process_cpu_ms();
    for (int i = 0; i < kLoadedFrames; ++i) {
      f.game().step_frames(1);
      pass_us += s.occlusion_us;
      wait_us += s.occlusion_wait_us;
      check_us += s.static_check_us;
    }
    loaded = std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / kLoadedFrames;
    cpu_loaded = (process_cpu_ms() - cpu1) / kLoadedFrames;
    calls_loaded = s.draw_calls;
    rss_loaded = resident_mb();
    state.counters["culled_share"] = s.static_in_view ? 1.0 - double(s.static_drawn) / double(s.static_in_view) : 0.0;
    state.counters["static_in_view"] = double(s.static_in_view);
    state.counters["static_drawn"] = double(s.static_drawn);
    state.counters["occlusion_us"] = pass_us / kLoadedFrames;
    state.counters["occlusion_wait_us"] = wait_us / kLoadedFrames;
    state.counters["check_us"] = check_us / kLoadedFrames;
    // RCFLIGHT_BENCH_SHOT=prefix saves the loaded frame, to compare pictures before and after a
    // change to how the decorations are drawn.
    if (!shot.empty()) f.game().save_screenshot();
    e.destroy(grove);
    f.game().step_frames(1);
  }
  state.counters["frame_ms_base"] = base;
  state.counters["frame_ms_loaded"] = loaded;
  state.counters["added_share"] = (loaded - base) / loaded;
  state.counters["cpu_ms_base"] = cpu_base;
  state.counters["cpu_ms_loaded"] = cpu_loaded;
  state.counters["added_cpu_share"] = (cpu_loaded - cpu_base) / cpu_loaded;
  state.counters["us_per_primitive"] = trees ? (loaded - base) * 1000.0 / double(2 * trees) : 0.0;
  state.counters["draw_calls_base"] = calls_base;
  state.counters["draw_calls_loaded"] = calls_loaded;
  state.counters["resident_mb_base"] = rss_base;
  state.counters["resident_mb_added"] = rss_loaded - rss_base;
  state.counters["bytes_per_primitive"] = trees ? (rss_loaded - rss_base) * 1048576.0 / double(2 * trees) : 0.0;
}
BENCHMARK(BM_ExtraDecorations)
    ->ArgNames({"primitives", "static"})
    ->Args({0, 1})
    ->Args({5000, 1})
    ->Args({5000, 0})
    ->Args({50000, 1})
    ->Args({200000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
