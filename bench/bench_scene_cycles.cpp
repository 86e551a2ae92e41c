// Memory over many trips from the menu into a mission and back, as a player makes them in a
// long session: 3,000 cycles of menu -> flight (until its airplane is there) -> menu, headless.
// Reports the peak resident memory after the first 100 cycles and at the end, and prints the
// curve (every 100 cycles: peak and current resident memory, the heap's size from the system
// and what of it is in use) to standard error. Goal: the end's peak within 1 MB of the first
// hundred's.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/game.hpp"
#include "flight/rc_toy.hpp"
#include "loopback_web.hpp"
#include "platform/ui/button.hpp"

namespace rc {
namespace {

namespace fs = std::filesystem;

// A field of /proc/self/status in MB.
double status_mb(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1.0;
  char line[256];
  double kb = -1.0;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atof(line + n + 1);
  std::fclose(f);
  return kb / 1024.0;
}

void BM_SceneCycles(benchmark::State& state) {
  const int cycles = int(state.range(0));
  const fs::path prefs = fs::temp_directory_path() / ("rc_bench_cycles_" + std::to_string(::getpid()) + ".sqlite");
  for (auto _ : state) {
    bench::ChildWeb web;
    if (!web.ready()) return state.SkipWithError("the loopback servers did not start");
    GameOptions o;
    o.headless = true;
    o.autopilot = true;
    o.seed = 1;
    o.prefs_path = prefs.string();
    o.settings = web.settings();
    std::string error;
    auto game = Game::create(o, &error);
    if (!game) return state.SkipWithError(error.c_str());
    game->log().set_console(false);
    Engine& e = game->engine();
    game->start_scene("Menu");
    game->step_frames(2);
    double first_peak = 0.0;
    const auto until = [&](auto done) {
      for (int i = 0; i < 1000 && !done(); ++i) game->step_frames(1);
      return done();
    };
    for (int c = 1; c <= cycles; ++c) {
      if (!click_button(e, "PlayMissionButton") || !until([&] { return e.active_scene() == "Flight"; }) ||
          !until([] { return bool(RCToy::instance); }))
        return state.SkipWithError("the flight did not start");
      game->step_frames(10);
      e.load_scene_async("Menu");
      if (!until([&] { return e.active_scene() == "Menu"; })) return state.SkipWithError("the menu did not come");
      game->step_frames(2);
      if (c % 100 == 0) {
        const struct mallinfo2 m = mallinfo2();
        std::fprintf(stderr, "cycle %5d  peak %.1f MB  rss %.1f MB  heap %.1f MB  in use %.1f MB  mapped %.1f MB\n", c,
                     status_mb("VmHWM"), status_mb("VmRSS"), double(m.arena) / 1048576.0,
                     double(m.uordblks) / 1048576.0, double(m.hblkhd) / 1048576.0);
        if (c == 100) first_peak = status_mb("VmHWM");
      }
    }
    state.counters["first_100_peak_mb"] = first_peak;
    state.counters["end_peak_mb"] = status_mb("VmHWM");
    state.counters["growth_mb"] = status_mb("VmHWM") - first_peak;
    game.reset();
  }
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(prefs.string() + suffix);
}
BENCHMARK(BM_SceneCycles)->Arg(3000)->Arg(300)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
