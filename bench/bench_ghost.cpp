// What the ghost of the best flight costs. Mission 1 is flown by a hand-flown script to its end
// once, which keeps its ghost; then the same flight is flown with the ghost switched on and off,
// headless and (under xvfb-run) in the window, and the frames of the flight are timed:
// ghost_share is the part of a frame the ghost adds (goal: under 0.10). BM_GhostFromASecondRun
// measures the other way to fly a ghost: simulating the best flight again from its recording,
// which needs a whole second game (the airplane reads its pads through the UI and rolls on the
// runway), so its cost is that of a headless replay's flight frame and its memory that game's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game.hpp"
#include "flight/rc_toy.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/frame_stats.hpp"

namespace rc {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kFlight =
    "0.2 click PlayMissionButton\n0.6 press ThrottleControl 0.5 1\n0.9 release ThrottleControl\n";

struct FlightFrames {
  double wall_ms = 0.0, cpu_ms = 0.0;  // per frame of the flight
  long frames = 0;
  bool completed = false;
};

class GhostBench {
 public:
  GhostBench() : dir_(fs::temp_directory_path() / ("rc_bench_ghost_" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    std::ofstream(script()) << kFlight;
  }
  ~GhostBench() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  GhostBench(const GhostBench&) = delete;
  GhostBench& operator=(const GhostBench&) = delete;

  std::string script() const { return (dir_ / "flight.txt").string(); }
  std::string recording() const { return (dir_ / "best.rcrec").string(); }

  GameOptions options(bool windowed) const {
    GameOptions o;
    o.headless = !windowed;
    o.vsync = false;
    o.dev = true;  // no connectivity probe: the ad host is unreachable here
    o.seed = 5;
    o.prefs_path = (dir_ / "prefs.sqlite").string();
    o.script_file = script();
    return o;
  }

  // Flies mission 1 from the menu to its end; empty figures when the game did not start.
  FlightFrames fly(GameOptions o, int ghost, std::string* error) {
    FlightFrames f;
    auto game = Game::create(o, error);
    if (!game) return f;
    game->log().set_console(false);
    game->prefs().set_int("currentMission", 1);
    game->prefs().set_int("settings.ghost", ghost);
    if (!game->start_scene(o.replay_file.empty() ? "Menu" : o.scene)) return f;
    fly_frames(*game, f);
    return f;
  }

  // The flight's frames are timed whole: a clock read per frame would cost a part of a frame.
  static void fly_frames(Game& game, FlightFrames& f) {
    Engine& e = game.engine();
    while (e.unscaled_time() < 10.0 && !RCToy::instance) game.step_frames(1);
    const double cpu = FrameStats::process_cpu_ms();
    const auto t0 = Clock::now();
    while (e.unscaled_time() < 80.0 && RCToy::instance) {
      game.step_frames(1);
      ++f.frames;
    }
    f.wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    f.cpu_ms = FrameStats::process_cpu_ms() - cpu;
    // The frame that loads the result screen ends the flight.
    game.step_frames(1);
    f.completed = e.active_scene() == "Completed";
    if (f.frames > 0) {
      f.wall_ms /= double(f.frames);
      f.cpu_ms /= double(f.frames);
    }
  }

  // The first completed flight keeps the ghost (and its recording, for the second-run way).
  bool make_ghost(std::string* error) {
    GameOptions o = options(false);
    o.record_file = recording();
    auto game = Game::create(o, error);
    if (!game) return false;
    game->log().set_console(false);
    game->prefs().set_int("currentMission", 1);
    game->start_scene("Menu");
    FlightFrames f;
    fly_frames(*game, f);
    game->step_frames(1);
    const int status = game->run();  // the run's end writes the recording
    return f.completed && status == 0 && fs::exists(dir_ / "ghosts" / "mission1.rcghost");
  }

  std::uintmax_t ghost_bytes() const { return fs::file_size(dir_ / "ghosts" / "mission1.rcghost"); }

 private:
  fs::path dir_;
};

double resident_mb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1.0;
}

double median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// range(0): 1 in the window (needs a display), 0 headless.
void BM_GhostShareOfAFrame(benchmark::State& state) {
  const bool windowed = state.range(0) == 1;
  GhostBench b;
  std::string error;
  if (!b.make_ghost(&error)) {
    state.SkipWithError(("no ghost was made: " + error).c_str());
    return;
  }
  if (windowed && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  // Medians: on a shared machine one run in ten can stall for a while.
  std::vector<double> off_ms, on_ms, off_cpu, on_cpu;
  long frames = 0;
  for (auto _ : state) {
    const FlightFrames off = b.fly(b.options(windowed), 0, &error);
    const FlightFrames on = b.fly(b.options(windowed), 1, &error);
    if (!off.completed || !on.completed) {
      state.SkipWithError(("the mission was not completed: " + error).c_str());
      return;
    }
    off_ms.push_back(off.wall_ms);
    on_ms.push_back(on.wall_ms);
    off_cpu.push_back(off.cpu_ms);
    on_cpu.push_back(on.cpu_ms);
    frames = on.frames;
    state.SetIterationTime(on.wall_ms / 1000.0);
  }
  state.counters["frames"] = double(frames);
  state.counters["off_ms"] = median(off_ms);
  state.counters["on_ms"] = median(on_ms);
  state.counters["off_cpu_ms"] = median(off_cpu);
  state.counters["on_cpu_ms"] = median(on_cpu);
  state.counters["ghost_share"] = (median(on_cpu) - median(off_cpu)) / median(off_cpu);
  state.counters["ghost_file_kb"] = double(b.ghost_bytes()) / 1024.0;
}
BENCHMARK(BM_GhostShareOfAFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The best flight simulated again from its recording: a headless replay's flight frames and
// the memory of the game it needs.
void BM_GhostFromASecondRun(benchmark::State& state) {
  GhostBench b;
  std::string error;
  if (!b.make_ghost(&error)) {
    state.SkipWithError(("no ghost was made: " + error).c_str());
    return;
  }
  double cpu = 0.0, mb = 0.0;
  for (auto _ : state) {
    GameOptions o = b.options(false);
    o.script_file.clear();
    o.replay_file = b.recording();
    o.scene = "Menu";
    const double before = resident_mb();
    auto game = Game::create(o, &error);
    if (!game) {
      state.SkipWithError(error.c_str());
      return;
    }
    game->log().set_console(false);
    game->start_scene("Menu");
    FlightFrames f;
    GhostBench::fly_frames(*game, f);
    mb += resident_mb() - before;
    cpu += f.cpu_ms;
    state.SetIterationTime(f.wall_ms / 1000.0);
  }
  const double n = double(state.iterations());
  state.counters["cpu_ms_per_frame"] = cpu / n;
  state.counters["game_mb"] = mb / n;
}
BENCHMARK(BM_GhostFromASecondRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
