// Frames of a flight-like scene in the real window at 800 x 480 (run under xvfb-run with Mesa's
// llvmpipe): terrain, a runway, an airplane of primitives, trees, and a HUD of images and texts.
// Reports frames per second, the CPU time spent building and submitting a frame, and the time
// from opening the window to the first frame on screen. Goal: at least 120 frames per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/window.hpp"
#include "platform/ui/ui_components.hpp"

namespace {

std::string flight_scene() {
  std::string trees;
  for (int i = 0; i < 60; ++i) {
    const int x = (i * 37) % 180 - 90, z = (i * 53) % 180 - 90;
    trees +=
        R"({"name": "Tree", "position": [)" + std::to_string(x) + ", 4, " + std::to_string(z) +
        R"(], "components": [{"type": "Primitive", "shape": "cone", "size": [4, 8, 4], "color": [0.1, 0.4, 0.1, 1]}]},)";
  }
  return R"({"object": {"name": "World", "children": [)" + trees + R"(
    {"name": "OutsideCamera", "position": [0, 6, -20], "rotation": [10, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]},
    {"name": "Land", "components": [{"type": "Terrain", "size": [400, 400], "resolution": 129,
      "flatAreas": [-10, -60, 10, 60, 0]}]},
    {"name": "Runway", "position": [0, 0.05, 0], "components": [
      {"type": "Primitive", "shape": "plane", "size": [12, 1, 120], "color": [0.3, 0.3, 0.3, 1]}]},
    {"name": "Airplane", "position": [0, 2, 0], "children": [
      {"name": "Body", "components": [{"type": "Primitive", "shape": "cylinder", "size": [0.6, 3, 0.6], "color": [1, 1, 1, 1]}], "rotation": [90, 0, 0]},
      {"name": "Wing", "components": [{"type": "Primitive", "shape": "box", "size": [5, 0.1, 0.8], "color": [1, 0.2, 0.2, 1]}]},
      {"name": "Tail", "position": [0, 0.4, -1.4], "components": [{"type": "Primitive", "shape": "box", "size": [0.1, 0.8, 0.5], "color": [1, 0.2, 0.2, 1]}]},
      {"name": "Prop", "position": [0, 0, 1.6], "components": [{"type": "Primitive", "shape": "torus", "size": [0.8, 0.8, 0.8], "color": [0.2, 0.2, 0.2, 1]}]}]}]}})";
}

std::string hud() {
  return R"({"object": {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "sizeDelta": [160, 160], "anchoredPosition": [20, 20]}, {"type": "Image", "round": true, "color": [1, 1, 1, 0.4]}],
     "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]},
       {"type": "Image", "round": true, "color": [1, 1, 1, 0.8]}]}]},
    {"name": "Throttle", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
      "sizeDelta": [60, 200], "anchoredPosition": [-20, 20]}, {"type": "Image", "color": [1, 1, 1, 0.4]}]},
    {"name": "Coins", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
      "sizeDelta": [300, 40], "anchoredPosition": [10, -10]},
      {"type": "Text", "text": "Coins: 1234", "fontSize": 28, "color": [1, 1, 0.3, 1]}]},
    {"name": "Timer", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
      "sizeDelta": [300, 40]}, {"type": "Text", "text": "Checkpoint 3 / 7   01:23", "fontSize": 24,
      "color": [1, 1, 1, 1], "alignment": "upper center"}]}]}})";
}

struct World {
  World() {
    log.set_console(false);
    register_ui_components(registry);
    register_physics_components(registry);
    register_render_components(registry);
    engine = std::make_unique<rc::Engine>(registry, resources, log, random);
    engine->set_service<rc::Input>(&input);
  }
  bool build(const std::string& json) {
    std::vector<std::string> errors;
    auto p = rc::parse_prototype(json, "bench.json", "Bench" + std::to_string(protos.size()), false, registry,
                                 resources, errors);
    if (!p) return false;
    protos.push_back(std::move(p));
    engine->instantiate(*protos.back());
    engine->run_safe_point();
    return true;
  }
  rc::ComponentRegistry registry;
  rc::Resources resources;
  rc::Log log;
  rc::Random random;
  rc::Input input;
  std::vector<std::unique_ptr<rc::Prototype>> protos;
  std::unique_ptr<rc::Engine> engine;
};

void BM_FlightSceneFrame(benchmark::State& state) {
  World w;
  const auto opened = std::chrono::steady_clock::now();
  rc::WindowOptions o;
  o.vsync = false;
  std::string error;
  auto window = rc::Window::open(*w.engine, w.input, o, &error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  if (!w.build(flight_scene()) || !w.build(hud())) {
    state.SkipWithError("bench scene refused");
    return;
  }
  w.engine->frame(1.0 / 60.0);
  state.counters["first_frame_ms"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - opened).count();
  double cpu = 0.0, swap = 0.0;
  for (auto _ : state) {
    w.engine->frame(1.0 / 60.0);
    cpu += window->stats().cpu_ms;
    swap += window->stats().swap_ms;
  }
  const double n = double(state.iterations());
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["cpu_ms"] = cpu / n;
  state.counters["swap_ms"] = swap / n;
  state.counters["draw_calls"] = window->stats().draw_calls;
}
BENCHMARK(BM_FlightSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
