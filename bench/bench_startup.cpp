// Startup: what a scene costs to load per object and per collider (reading the content and
// instantiating the scene, each measured on its own), and the time from the program's start to
// the end of its first frame, headless and in the window, for the menu and the flight scene, and
// a new headless process's start. Goals: first frame under 30 ms headless, under 250 ms in the
// window; a headless process's first frame under 20 ms from its spawn.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "app/game.hpp"
#include "platform/system/frame_stats.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A temporary copy of the content folder (links to the real files) with one more scene, "Bench",
// of `objects` boxes, each with a static collider when `colliders`.
class BenchContent {
 public:
  BenchContent(int objects, bool colliders) {
    std::string pattern = "/tmp/rcstartup-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    const fs::path real = RC_SOURCE_DIR "/content";
    for (const auto& e : fs::directory_iterator(real))
      if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), dir_ / e.path().filename());
    fs::create_directory(dir_ / "scenes");
    for (const auto& e : fs::directory_iterator(real / "scenes"))
      fs::create_symlink(e.path(), dir_ / "scenes" / e.path().filename());
    std::ofstream out(dir_ / "scenes" / "Bench.json");
    out << "{\"objects\": [";
    for (int i = 0; i < objects; ++i) {
      out << (i ? "," : "") << "{\"name\": \"Box" << i << "\", \"position\": [" << (i % 100) * 3 << ", 1, "
          << (i / 100) * 3 << "], \"components\": [{\"type\": \"Primitive\", \"shape\": \"box\", \"size\": [1, 2, 1]"
          << ", \"color\": [0.4, 0.5, 0.6, 1]}";
      if (colliders) out << ", {\"type\": \"BoxCollider\", \"size\": [1, 2, 1]}";
      out << "]}";
    }
    out << "]}\n";
  }
  ~BenchContent() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  BenchContent(const BenchContent&) = delete;
  BenchContent& operator=(const BenchContent&) = delete;
  std::string dir() const { return dir_.string(); }
  std::string prefs() const { return (dir_ / "prefs.sqlite").string(); }

 private:
  fs::path dir_;
};

// Wall and process CPU time: on a shared machine the wall clock also counts waiting.
struct LoadTimes {
  double content_ms = 0, content_cpu_ms = 0;  // reading and checking every content file
  double scene_ms = 0, scene_cpu_ms = 0;      // instantiating the scene and activating it
};

LoadTimes load_once(int objects, bool colliders) {
  BenchContent content(objects, colliders);
  rc::GameOptions o;
  o.headless = true;
  o.seed = 1;
  o.content_dir = content.dir();
  o.prefs_path = content.prefs();
  o.scene = "Bench";
  LoadTimes t;
  std::string error;
  double cpu = rc::FrameStats::process_cpu_ms();
  const auto start = Clock::now();
  auto game = rc::Game::create(o, &error);
  t.content_ms = ms_since(start);
  t.content_cpu_ms = rc::FrameStats::process_cpu_ms() - cpu;
  if (!game) throw std::runtime_error(error);
  game->log().set_console(false);
  cpu = rc::FrameStats::process_cpu_ms();
  const auto load = Clock::now();
  if (!game->start_scene("Bench")) throw std::runtime_error("the Bench scene did not load");
  t.scene_ms = ms_since(load);
  t.scene_cpu_ms = rc::FrameStats::process_cpu_ms() - cpu;
  return t;
}

// Cost per object from the difference between a scene of N objects and an empty one, so the
// fixed cost of the game's own content and services drops out.
void scene_load_cost(benchmark::State& state, bool colliders) {
  const int n = int(state.range(0));
  LoadTimes base, big;
  try {
    for (auto _ : state) {
      base = load_once(0, colliders);
      big = load_once(n, colliders);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["content_us_per_object"] = (big.content_ms - base.content_ms) * 1000.0 / n;
  state.counters["scene_us_per_object"] = (big.scene_ms - base.scene_ms) * 1000.0 / n;
  state.counters["content_cpu_us_per_object"] = (big.content_cpu_ms - base.content_cpu_ms) * 1000.0 / n;
  state.counters["scene_cpu_us_per_object"] = (big.scene_cpu_ms - base.scene_cpu_ms) * 1000.0 / n;
  state.counters["content_ms_base"] = base.content_ms;
}

void BM_SceneLoadPerObject(benchmark::State& state) { scene_load_cost(state, false); }
BENCHMARK(BM_SceneLoadPerObject)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SceneLoadPerCollider(benchmark::State& state) { scene_load_cost(state, true); }
BENCHMARK(BM_SceneLoadPerCollider)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

// From Game::create (the program's start but for parsing the command line) to the end of the
// first frame of `scene`'s work, as the report's firstFrameMs counts it; paced_ms also counts
// the wait with which a headless frame that has a web request in flight lasts its 20 ms.
void first_frame(benchmark::State& state, bool headless, const char* scene) {
  if (!headless && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const fs::path prefs = fs::temp_directory_path() / ("rc_bench_start_" + std::to_string(::getpid()) + ".sqlite");
  double total = 0, worst = 0, cpu_total = 0, paced_total = 0;
  long runs = 0;
  for (auto _ : state) {
    rc::GameOptions o;
    o.headless = headless;
    o.vsync = false;
    o.seed = 1;
    o.prefs_path = prefs.string();
    o.scene = scene;
    const double cpu = rc::FrameStats::process_cpu_ms();
    o.started = Clock::now();
    std::string error;
    auto game = rc::Game::create(o, &error);
    if (!game) {
      state.SkipWithError(error.c_str());
      return;
    }
    game->log().set_console(false);
    game->start_scene(scene);
    game->step_frames(1);
    paced_total += ms_since(o.started);
    cpu_total += rc::FrameStats::process_cpu_ms() - cpu;
    const double ms = game->first_frame_ms();
    total += ms;
    worst = std::max(worst, ms);
    ++runs;
    state.SetIterationTime(ms / 1000.0);
    game.reset();
  }
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(prefs.string() + suffix);
  state.counters["first_frame_ms"] = total / double(runs);
  state.counters["first_frame_cpu_ms"] = cpu_total / double(runs);
  state.counters["worst_ms"] = worst;
  state.counters["paced_ms"] = paced_total / double(runs);
}

void BM_FirstFrameHeadless(benchmark::State& state, const char* scene) { first_frame(state, true, scene); }
BENCHMARK_CAPTURE(BM_FirstFrameHeadless, Menu, "Menu")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_FirstFrameHeadless, Flight, "Flight")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_FirstFrameWindowed(benchmark::State& state, const char* scene) { first_frame(state, false, scene); }
BENCHMARK_CAPTURE(BM_FirstFrameWindowed, Menu, "Menu")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_FirstFrameWindowed, Flight, "Flight")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A player's launch: a new process of the game (dynamic loading, the GL driver's bring-up, the
// shader JIT and everything in it cold), from just before it is spawned to its first frame.
// `--seconds 0` ends the run after one frame; the time is taken to the process's end, so it holds
// the first frame and the run's teardown too (the game writes its report only to a file).
// in_main_ms is the report's firstFrameMs: from main to the end of the first frame.
// RCFLIGHT_BENCH_GAME names another build of the game to start (paired runs against a base).
//
// Headless, `frames` frames are run (one is the first frame; ten show whether the frames after
// it wait for the web client's start).
void cold_start(benchmark::State& state, bool headless, const char* scene, int frames) {
  if (!headless && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  const std::string prefs =
      (fs::temp_directory_path() / ("rc_bench_cold_" + std::to_string(::getpid()) + ".sqlite")).string();
  const std::string report_path = prefs + ".report.json";
  double total = 0, worst = 0, in_main = 0, cpu = 0;
  long runs = 0;
  for (auto _ : state) {
    fs::remove(report_path);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* other = std::getenv("RCFLIGHT_BENCH_GAME");
    const std::string game = other && *other ? other : RC_GAME_PATH;
    std::vector<std::string> args = {game,
                                     "--scene",
                                     scene,
                                     "--seconds",
                                     headless ? std::to_string(0.02 * frames - 0.001) : "0",
                                     "--prefs",
                                     prefs,
                                     "--content",
                                     RC_SOURCE_DIR "/content",
                                     "--report",
                                     report_path};
    if (headless) args.insert(args.begin() + 1, "--headless");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      state.SkipWithError("the game did not start");
      return;
    }
    int status = 0;
    rusage usage{};
    const double first_ms = ::wait4(pid, &status, 0, &usage) == pid ? ms_since(start) : -1.0;
    std::ifstream in(report_path);
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cpu += (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    const auto j = nlohmann::json::parse(report, nullptr, false);
    if (first_ms < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || j.is_discarded()) {
      state.SkipWithError("the game's run failed");
      return;
    }
    total += first_ms;
    worst = std::max(worst, first_ms);
    in_main += j.value("firstFrameMs", 0.0);
    ++runs;
    state.SetIterationTime(first_ms / 1000.0);
  }
  for (const char* suffix : {"", "-wal", "-shm", ".report.json"}) fs::remove(prefs + suffix);
  state.counters["first_frame_ms"] = total / double(runs);
  state.counters["worst_ms"] = worst;
  state.counters["in_main_ms"] = in_main / double(runs);
  // Processor time of all the game's threads over its whole run (start, one frame, exit): what a
  // start costs, without the time spent waiting on a busy machine.
  state.counters["cpu_ms"] = cpu / double(runs);
}
void BM_ColdStartWindowed(benchmark::State& state, const char* scene) { cold_start(state, false, scene, 1); }
BENCHMARK_CAPTURE(BM_ColdStartWindowed, Menu, "Menu")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_ColdStartWindowed, Flight, "Flight")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_ColdStartHeadless(benchmark::State& state, const char* scene) {
  cold_start(state, true, scene, int(state.range(0)));
}
BENCHMARK_CAPTURE(BM_ColdStartHeadless, Menu, "Menu")
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_ColdStartHeadless, Flight, "Flight")
    ->Arg(1)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
