// A whole headless free flight, as the program runs it: simulated seconds per wall-clock
// second (counter sim_per_wall).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/game.hpp"
#include "core/game_manager.hpp"
#include "flight/rc_throttle.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {
namespace {

void BM_HeadlessFreeFlight(benchmark::State& state) {
  const auto prefs =
      std::filesystem::temp_directory_path() / ("rc_bench_flight_" + std::to_string(::getpid()) + ".sqlite");
  GameOptions o;
  o.headless = true;
  o.seed = 1;
  o.prefs_path = prefs.string();
  o.dev = true;  // no connectivity probe: the ad host is unreachable here
  std::string error;
  auto game = Game::create(o, &error);
  if (!game) {
    state.SkipWithError(error.c_str());
    return;
  }
  game->log().set_console(false);
  Engine& e = game->engine();
  game->start_scene("Menu");
  click_button(e, "FreeFlightButton");
  game->step_frames(5);
  click_button(e, "Trainer");
  game->step_frames(5);
  // Full throttle: the airplane rolls, lifts off and climbs for the rest of the run.
  if (GameObject* t = e.find("ThrottleControl"))
    if (auto at = rect_point_to_screen(*t, vec2(0.5f, 1.0f))) game->input().pointer(1, PointerPhase::Down, *at);

  const int frames_per_iteration = int(state.range(0));
  double simulated = 0;
  for (auto _ : state) {
    game->step_frames(frames_per_iteration);
    simulated += frames_per_iteration * o.frame_dt;
  }
  state.counters["sim_per_wall"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["scene_is_flight"] = e.active_scene() == "Flight" ? 1 : 0;
  game.reset();
  std::filesystem::remove(prefs);
  std::filesystem::remove(prefs.string() + "-wal");
  std::filesystem::remove(prefs.string() + "-shm");
}
BENCHMARK(BM_HeadlessFreeFlight)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
