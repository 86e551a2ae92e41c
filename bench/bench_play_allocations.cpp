// Heap allocations per frame in real play: the flight scene from the content with its HUD and
// the UI event system, the first mission running with its alerts and countdown, and the scripted
// pilot's fingers moving on the stick and the throttle every frame, headless. Frames in which a
// scene loads are left out (a load builds the new scene). Goal: 0.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "alloc_counter.hpp"
#include "app/game.hpp"
#include "platform/ui/button.hpp"

namespace rc {
namespace {

void BM_MissionFrameAllocations(benchmark::State& state) {
  const auto prefs =
      std::filesystem::temp_directory_path() / ("rc_bench_alloc_" + std::to_string(::getpid()) + ".sqlite");
  long long counted = 0, total = 0, worst = 0, frames_in_flight = 0;
  for (auto _ : state) {
    GameOptions o;
    o.headless = true;
    o.autopilot = true;
    o.seed = 1;
    o.prefs_path = prefs.string();
    std::string error;
    auto game = Game::create(o, &error);
    if (!game) {
      state.SkipWithError(error.c_str());
      return;
    }
    game->log().set_console(false);
    Engine& e = game->engine();
    e.load_scene_now("Menu");
    click_button(e, "PlayMissionButton");
    game->step_frames(2);
    // A second of flight first, so every list and cache has found its size.
    game->step_frames(50);
    std::size_t loads = e.scene_loads().size();
    while (e.active_scene() == "Flight" && frames_in_flight < 100 * 50) {
      const long long before = bench::allocations.load();
      game->step_frames(1);
      const long long n = bench::allocations.load() - before;
      ++frames_in_flight;
      if (e.scene_loads().size() != loads) {
        loads = e.scene_loads().size();
        continue;
      }
      ++counted;
      total += n;
      worst = std::max(worst, n);
    }
    game.reset();
    std::filesystem::remove(prefs);
    std::filesystem::remove(prefs.string() + "-wal");
    std::filesystem::remove(prefs.string() + "-shm");
  }
  state.counters["frames"] = double(counted);
  state.counters["allocs_per_frame"] = counted ? double(total) / double(counted) : 0.0;
  state.counters["worst_frame_allocs"] = double(worst);
}
BENCHMARK(BM_MissionFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
