// Heap allocations per frame in real play: the flight scene from the content with its HUD and
// the UI event system, the first mission running with its alerts, beeps and countdown, and the
// scripted pilot's fingers moving on the stick and the throttle every frame. Every frame of the
// mission counts, from the one after the flight scene's load to the one before the results
// load (a load builds a new scene). Goal: 0 in every frame.
//
// Headless, every thread's allocations count. In the window (run under xvfb-run), the main
// thread's are told apart by caller (see alloc_counter.hpp): the game's must be 0; the GL
// driver's and the window system's are reported beside them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "alloc_counter.hpp"
#include "app/game.hpp"
#include "platform/ui/button.hpp"
#include "settle_menu.hpp"

namespace rc {
namespace {

struct Counts {
  long long frames = 0, total = 0, worst = 0, frames_allocating = 0;
  void add(long long n) {
    ++frames;
    total += n;
    worst = std::max(worst, n);
    if (n) ++frames_allocating;
  }
  void report(benchmark::State& state, const char* prefix) const {
    const std::string p(prefix);
    state.counters[p + "allocs_per_frame"] = frames ? double(total) / double(frames) : 0.0;
    state.counters[p + "worst_frame_allocs"] = double(worst);
    state.counters[p + "frames_allocating"] = double(frames_allocating);
  }
};

// Flies the first mission to its end, calling `count(n_before)` around every frame in flight.
template <class Before, class After>
bool fly_mission(benchmark::State& state, bool headless, Before before, After after) {
  const auto prefs =
      std::filesystem::temp_directory_path() / ("rc_bench_alloc_" + std::to_string(::getpid()) + ".sqlite");
  GameOptions o;
  o.headless = headless;
  o.vsync = false;
  o.autopilot = true;
  o.seed = 1;
  o.prefs_path = prefs.string();
  std::string error;
  auto game = Game::create(o, &error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return false;
  }
  game->log().set_console(false);
  Engine& e = game->engine();
  game->start_scene("Menu");
  if (!bench::settle_menu(*game)) {
    state.SkipWithError("the web client did not settle");
    return false;
  }
  click_button(e, "PlayMissionButton");
  for (int i = 0; i < 500 && e.active_scene() != "Flight"; ++i) game->step_frames(1);
  if (e.active_scene() != "Flight") {
    state.SkipWithError("the mission did not start");
    return false;
  }
  std::size_t loads = e.scene_loads().size();
  const bool trace = std::getenv("RC_ALLOC_TRACE") != nullptr;
  for (long frames = 0; e.active_scene() == "Flight" && frames < 100 * 50; ++frames) {
    before();
    if (trace) std::fprintf(stderr, "== frame %ld\n", frames);
    bench::tracing = trace;
    game->step_frames(1);
    bench::tracing = false;
    if (e.scene_loads().size() != loads) break;  // the results' load ends the mission
    after();
  }
  game.reset();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(prefs.string() + suffix);
  return true;
}

void BM_MissionFrameAllocations(benchmark::State& state) {
  Counts c;
  for (auto _ : state) {
    long long start = 0;
    if (!fly_mission(
            state, true, [&] { start = bench::allocations.load(); }, [&] { c.add(bench::allocations.load() - start); }))
      return;
  }
  state.counters["frames"] = double(c.frames);
  c.report(state, "");
}
BENCHMARK(BM_MissionFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WindowedMissionFrameAllocations(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  bench::watch_this_thread();
  Counts game, driver, window_system;
  for (auto _ : state) {
    bench::ThreadAllocations start;
    if (!fly_mission(
            state, false, [&] { start = bench::by_caller; },
            [&] {
              game.add(bench::by_caller.game - start.game);
              driver.add(bench::by_caller.driver - start.driver);
              window_system.add(bench::by_caller.window_system - start.window_system);
            }))
      return;
  }
  state.counters["frames"] = double(game.frames);
  game.report(state, "game_");
  driver.report(state, "driver_");
  window_system.report(state, "window_system_");
}
BENCHMARK(BM_WindowedMissionFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
