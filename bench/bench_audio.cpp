// What sound costs a headless frame, with the game's sources (one looping motor, now and then a
// beep) and with many more: the Silent output headless runs use, which only moves the sources
// on, against the Mixed one, which mixes every frame's samples on the frame thread.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/components/component_list.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"

namespace {

template <rc::AudioOutput kOutput>
void BM_OutputFrame(benchmark::State& state) {
  rc::Log log;
  log.set_console(false);
  rc::Random random(1);
  rc::ComponentRegistry registry;
  rc::register_all_components(registry);
  rc::Resources resources;
  rc::Engine engine(registry, resources, log, random);
  auto audio = rc::AudioDevice::open(engine, kOutput);
  if (!audio || audio->load_clips(std::filesystem::path(RC_SOURCE_DIR) / "content" / "sounds") == 0) {
    state.SkipWithError("no audio device or clips");
    return;
  }
  for (int i = 0; i < state.range(0); ++i) {
    auto& s = engine.create_object("Motor" + std::to_string(i)).add_component<rc::AudioSource>();
    s.clip = "motor-loop";
    s.loop = true;
  }
  engine.run_safe_point();
  float pitch = 0.65f;
  for (auto _ : state) {
    pitch = pitch > 1.6f ? 0.65f : pitch + 0.001f;
    for (int i = 0; i < state.range(0); ++i)
      engine.find("Motor" + std::to_string(i))->get_component<rc::AudioSource>()->set_pitch(pitch);
    engine.frame(1.0 / 60);
  }
  state.SetLabel(std::to_string(state.range(0)) + " looping sources, 1/60 s frames");
  audio.reset();
}
// The same empty frame without any audio device, for comparison.
void BM_FrameWithoutAudio(benchmark::State& state) {
  rc::Log log;
  log.set_console(false);
  rc::Random random(1);
  rc::ComponentRegistry registry;
  rc::Resources resources;
  rc::Engine engine(registry, resources, log, random);
  for (auto _ : state) engine.frame(1.0 / 60);
}
BENCHMARK(BM_FrameWithoutAudio)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutputFrame<rc::AudioOutput::Silent>)->Arg(0)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OutputFrame<rc::AudioOutput::Mixed>)->Arg(0)->Arg(1)->Arg(4)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
