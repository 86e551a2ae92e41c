// Frames of the menu and of the airplane chooser as a player sees them before a flight, in the
// game's window at 800 x 480 (run under xvfb-run with Mesa's llvmpipe; windowed:0 runs headless):
// the wall time of a frame, the CPU time of building and submitting it, the draw calls, and the
// wall time of loading the scene (from the request to the end of the frame that made it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/game.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/button.hpp"

namespace rc {
namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// windowed, then the scene: 0 the menu, 1 the chooser.
void BM_MenuFrame(benchmark::State& state) {
  const bool windowed = state.range(0) != 0;
  const bool chooser = state.range(1) != 0;
  const std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("rc_bench_menu_" + std::to_string(::getpid()) + ".sqlite");
  GameOptions o;
  o.headless = !windowed;
  o.seed = 1;
  o.prefs_path = prefs.string();
  o.vsync = false;
  o.dev = true;  // no connectivity probe, which would send a machine without internet to "NoNet"
  std::string error;
  std::unique_ptr<Game> game = Game::create(o, &error);
  if (!game || game->windowed() != windowed) {
    state.SkipWithError(("no game: " + error).c_str());
    return;
  }
  game->log().set_console(false);
  Engine& e = game->engine();
  auto t0 = Clock::now();
  game->start_scene("Menu");
  game->step_frames(1);
  double load_ms = ms_since(t0);
  if (chooser) {
    game->step_frames(30);
    click_button(e, "FreeFlightButton");
    t0 = Clock::now();
    for (int i = 0; i < 100 && e.active_scene() != "Chooser"; ++i) game->step_frames(1);
    load_ms = ms_since(t0);
  }
  if (e.active_scene() != (chooser ? "Chooser" : "Menu")) {
    state.SkipWithError("the scene did not come");
    return;
  }
  game->step_frames(60);
  double cpu = 0.0;
  for (auto _ : state) {
    game->step_frames(1);
    cpu += game->renderer().stats().cpu_ms;
  }
  const double n = double(state.iterations());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["cpu_ms"] = cpu / n;
  state.counters["draw_calls"] = game->renderer().stats().draw_calls;
  state.counters["load_ms"] = load_ms;
  game.reset();
  for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(prefs.string() + end);
}
BENCHMARK(BM_MenuFrame)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"windowed", "chooser"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
