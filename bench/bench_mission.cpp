// The per-frame cost of the translated texts and of flying a course with the scripted pilot.
// Say runs for every translated text every frame: one comparison and, in Indonesian, one hash
// lookup, so it must stay far below a microsecond. A mission frame (physics, course, countdown,
// pilot, UI) must leave most of a 60 Hz frame's 16.7 ms free.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "app/game.hpp"
#include "localization/game_language.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/frame_stats.hpp"
#include "platform/ui/button.hpp"
#include "settle_menu.hpp"

namespace {

class TempGame {
 public:
  explicit TempGame(bool autopilot) {
    std::string pattern = "/tmp/rcmission-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    rc::GameOptions o;
    o.headless = true;
    o.autopilot = autopilot;
    o.seed = 1;
    o.prefs_path = (dir_ / "prefs.sqlite").string();
    o.dev = true;  // no connectivity probe: the ad host is unreachable here
    std::string error;
    game_ = rc::Game::create(o, &error);
    if (!game_) throw std::runtime_error(error);
    game_->log().set_console(false);
    game_->start_scene("Menu");
    game_->engine().run_safe_point();
    if (!rc::bench::settle_menu(*game_)) throw std::runtime_error("the web client did not settle");
  }
  ~TempGame() {
    game_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempGame(const TempGame&) = delete;
  TempGame& operator=(const TempGame&) = delete;
  rc::Game& game() { return *game_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<rc::Game> game_;
};

void BM_SayIndonesian(benchmark::State& state) {
  TempGame g(false);
  rc::GameLanguage::gl->currentLanguage = "id";
  const std::string text = "Complete the mission in ";
  for (auto _ : state) benchmark::DoNotOptimize(rc::GameLanguage::gl->Say(text));
}
BENCHMARK(BM_SayIndonesian);

void BM_SayEnglish(benchmark::State& state) {
  TempGame g(false);
  const std::string text = "Complete the mission in ";
  for (auto _ : state) benchmark::DoNotOptimize(rc::GameLanguage::gl->Say(text));
}
BENCHMARK(BM_SayEnglish);

// One frame of the first course flown by the pilot, by wall time averaged over the whole flight.
// Goal: at least 1,000 times real time.
void BM_MissionFrameWithPilot(benchmark::State& state) {
  double wall_s = 0, cpu_ms = 0;
  long frames = 0;
  for (auto _ : state) {
    TempGame g(true);
    rc::click_button(g.game().engine(), "PlayMissionButton");
    g.game().step_frames(2);
    long n = 0;
    const double cpu_begin = rc::FrameStats::process_cpu_ms();
    const auto begin = std::chrono::steady_clock::now();
    while (g.game().engine().active_scene() == "Flight" && n < 100 * 50) {
      g.game().step_frames(1);
      ++n;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    cpu_ms += rc::FrameStats::process_cpu_ms() - cpu_begin;
    state.SetIterationTime(took.count() / double(n));
    wall_s += took.count();
    frames += n;
  }
  state.counters["frames"] = double(frames) / double(state.iterations());
  // Game seconds flown per wall-clock second, over every run.
  state.counters["x_real_time"] = double(frames) * rc::GameOptions().frame_dt / wall_s;
  // The process's CPU time too: on a shared machine the wall clock also counts waiting.
  state.counters["cpu_us_per_frame"] = cpu_ms * 1000.0 / double(frames);
}
BENCHMARK(BM_MissionFrameWithPilot)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
