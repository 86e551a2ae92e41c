// Heap allocations per frame in real play, in every scene a player reaches: the menu, the
// airplane chooser, the flight of the first mission with its HUD, alerts, beeps and countdown and
// the scripted pilot's fingers on the stick and the throttle, the crash, the completed mission,
// the time-up, the coin shop, the leaderboard showing its list (from a loopback HTTPS server),
// the pause panel and the ending after the last mission. Each scene is reached as a player does
// and then counted for 1,000 frames, from the frame after its load (a load builds a new scene).
// The mission benchmark counts every frame of the first mission's flight. Goal: 0 in every frame.
//
// Headless, the main thread's allocations count (the web client's thread is reported beside
// them). In the window (run under xvfb-run), the main thread's are told apart by caller (see
// alloc_counter.hpp): the game's must be 0; the GL driver's and the window system's are reported
// beside them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include "alloc_counter.hpp"
#include "app/game.hpp"
#include "flight/rc_toy.hpp"
#include "loopback_web.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "settle_menu.hpp"

namespace rc {
namespace {

namespace fs = std::filesystem;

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

// One game at the settled menu over a preference file of its own; `game` is null (and the state
// skipped) when it did not start.
struct Play {
  Play(benchmark::State& state, bool headless, bool autopilot, int mission,
       const std::map<std::string, std::string>& settings = {})
      : prefs(fs::temp_directory_path() / ("rc_bench_alloc_" + std::to_string(::getpid()) + ".sqlite")) {
    GameOptions o;
    o.headless = headless;
    o.vsync = false;
    o.autopilot = autopilot;
    o.seed = 1;
    o.prefs_path = prefs.string();
    o.settings = settings;
    std::string error;
    game = Game::create(o, &error);
    if (!game) {
      state.SkipWithError(error.c_str());
      return;
    }
    game->log().set_console(false);
    game->prefs().set_int("currentMission", mission);
    game->start_scene("Menu");
    if (!bench::settle_menu(*game)) {
      state.SkipWithError("the web client did not settle");
      game.reset();
    }
  }
  ~Play() {
    game.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(prefs.string() + suffix);
  }
  Engine& engine() { return game->engine(); }
  // Steps frames until `done` (at most `limit`); false when it never came.
  bool until(const std::function<bool()>& done, int limit = 200 * 50) {
    for (int i = 0; i < limit && !done(); ++i) game->step_frames(1);
    return done();
  }
  bool until_scene(const std::string& scene, int limit = 200 * 50) {
    return until([&] { return engine().active_scene() == scene; }, limit);
  }
  bool shown(const char* name) { return engine().find(name) != nullptr; }
  // Skips the benchmark with `why` and the scenes loaded so far.
  void fail(benchmark::State& state, const std::string& why) {
    std::string loads;
    for (const auto& l : engine().scene_loads()) loads += " " + l.name;
    state.SkipWithError((why + "; scenes loaded:" + loads).c_str());
  }

  fs::path prefs;
  std::unique_ptr<Game> game;
};

// Counts `frames` frames, calling `before` and `after(frame)` around each; stops early when a
// scene loads. Answers the frames counted.
template <class Before, class After>
long count_frames(Play& p, long frames, Before before, After after) {
  Engine& e = p.engine();
  const std::size_t loads = e.scene_loads().size();
  const bool trace = std::getenv("RC_ALLOC_TRACE") != nullptr;
  long n = 0;
  for (; n < frames; ++n) {
    before();
    if (trace) std::fprintf(stderr, "== frame %ld\n", n);
    bench::tracing = trace;
    p.game->step_frames(1);
    bench::tracing = false;
    if (e.scene_loads().size() != loads) break;
    after();
  }
  return n;
}

// Where a scene is reached from the settled menu, and with which start.
struct Scene {
  const char* name;
  bool autopilot = true;
  int mission = 1;
  // From the settled menu to the scene, which is counted from the next frame; false when it
  // never came.
  bool (*reach)(Play&) = nullptr;
};

bool fly_to(Play& p, const char* scene) {
  return click_button(p.engine(), "PlayMissionButton") && p.until_scene("Flight") && p.until_scene(scene);
}

const Scene kScenes[] = {
    {"Menu", true, 1, [](Play&) { return true; }},
    {"Chooser", true, 1,
     [](Play& p) { return click_button(p.engine(), "FreeFlightButton") && p.until_scene("Chooser"); }},
    {"Flight", true, 1, [](Play& p) { return fly_to(p, "Flight"); }},
    {"Crashed", true, 2,
     [](Play& p) {
       // Flown a while, then into the ground.
       if (!fly_to(p, "Flight") ||
           !p.until([] { return RCToy::instance && RCToy::instance->object().transform().position().x >= 20.0f; }))
         return false;
       return p.until(
           [&] {
             if (RCToy::instance) RCToy::instance->m_Body->set_velocity(vec3(0.0f, -20.0f, 0.0f));
             return p.engine().active_scene() == "Crashed";
           },
           5 * 50);
     }},
    {"Completed", true, 1, [](Play& p) { return fly_to(p, "Completed"); }},
    // Never touching the controls, the airplane waits on the runway until the time is up.
    {"Timesup", false, 1, [](Play& p) { return fly_to(p, "Timesup"); }},
    {"Shop", true, 1,
     [](Play& p) {
       return click_button(p.engine(), "CoinShopButton") && p.until([&] { return p.shown("CoinShopPanel"); }, 50);
     }},
    {"Leaderboard", true, 1,
     [](Play& p) {
       // A new player: a random nickname is registered, then the list comes.
       Engine& e = p.engine();
       if (!click_button(e, "LeaderboardButton") || !p.until([&] { return p.shown("RandomNameButton"); }, 50))
         return false;
       if (!click_button(e, "RandomNameButton") || !click_button(e, "SetNicknameButton")) return false;
       return p.until(
           [&] {
             const GameObject* rows = e.find("LeaderboardRows");
             return rows && rows->children().size() >= 3 && e.service<HttpClient>().in_flight() == 0;
           },
           30 * 50);
     }},
    {"Pause", true, 1,
     [](Play& p) {
       if (!fly_to(p, "Flight")) return false;
       p.game->step_frames(5 * 50);
       return click_button(p.engine(), "PauseButton") && p.until([&] { return p.shown("PausePanel"); }, 5);
     }},
    {"Ending", true, 6, [](Play& p) { return fly_to(p, "Completed") && p.shown("FinalPanel"); }},
};

constexpr long kSceneFrames = 1000;

void BM_SceneFrameAllocations(benchmark::State& state, const Scene& scene) {
  Counts main_thread, others;
  for (auto _ : state) {
    bench::LoopbackWeb web;
    Play p(state, true, scene.autopilot, scene.mission, web.settings());
    if (!p.game) return;
    if (!scene.reach(p)) return p.fail(state, "the scene was not reached");
    p.game->step_frames(1);  // the load's own frame
    long long start = 0, start_all = 0;
    const long n = count_frames(
        p, kSceneFrames,
        [&] {
          start = bench::thread_allocations;
          start_all = bench::allocations.load();
        },
        [&] {
          const long long mine = bench::thread_allocations - start;
          main_thread.add(mine);
          others.add(bench::allocations.load() - start_all - mine);
        });
    if (n < kSceneFrames) return p.fail(state, "the scene ended before its frames were counted");
  }
  state.counters["frames"] = double(main_thread.frames);
  main_thread.report(state, "");
  others.report(state, "other_threads_");
}

void BM_WindowedSceneFrameAllocations(benchmark::State& state, const Scene& scene) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  bench::watch_this_thread();
  Counts game, driver, window_system;
  for (auto _ : state) {
    bench::LoopbackWeb web;
    Play p(state, false, scene.autopilot, scene.mission, web.settings());
    if (!p.game) return;
    if (!scene.reach(p)) return p.fail(state, "the scene was not reached");
    p.game->step_frames(1);
    bench::ThreadAllocations start;
    const long n = count_frames(
        p, kSceneFrames, [&] { start = bench::by_caller; },
        [&] {
          game.add(bench::by_caller.game - start.game);
          driver.add(bench::by_caller.driver - start.driver);
          window_system.add(bench::by_caller.window_system - start.window_system);
        });
    if (n < kSceneFrames) return p.fail(state, "the scene ended before its frames were counted");
  }
  state.counters["frames"] = double(game.frames);
  game.report(state, "game_");
  driver.report(state, "driver_");
  window_system.report(state, "window_system_");
}

// Every frame of the first mission's flight, to the one before the results load.
void BM_MissionFrameAllocations(benchmark::State& state) {
  Counts c;
  for (auto _ : state) {
    bench::LoopbackWeb web;
    Play p(state, true, true, 1, web.settings());
    if (!p.game) return;
    if (!click_button(p.engine(), "PlayMissionButton") || !p.until_scene("Flight", 500)) {
      state.SkipWithError("the mission did not start");
      return;
    }
    long long start = 0;
    count_frames(
        p, 100 * 50, [&] { start = bench::thread_allocations; }, [&] { c.add(bench::thread_allocations - start); });
  }
  state.counters["frames"] = double(c.frames);
  c.report(state, "");
}
BENCHMARK(BM_MissionFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

[[maybe_unused]] const bool kRegistered = [] {
  for (const Scene& s : kScenes) {
    benchmark::RegisterBenchmark((std::string("BM_SceneFrameAllocations/") + s.name).c_str(), BM_SceneFrameAllocations,
                                 s)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  for (const Scene& s : kScenes) {
    benchmark::RegisterBenchmark((std::string("BM_WindowedSceneFrameAllocations/") + s.name).c_str(),
                                 BM_WindowedSceneFrameAllocations, s)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  return true;
}();

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
