// The UI event system's cost per frame while two fingers hold the stick and the throttle, with
// the flight HUD alone and with a menu of many buttons on a canvas underneath.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/components/component_list.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {
namespace {

// Lays the buttons out 25 to a row at a pitch of 32 by 22, so that the 30 by 20 rectangles never
// overlap. Button 27, for example, lands in column 2 of row 1, at (64, 22); 250 buttons fill ten
// rows.
std::string menu_json(int buttons) {
  std::string rows;
  for (int i = 0; i < buttons; ++i) {
    if (i) rows += ",";
    rows += R"({"name": "Row)" + std::to_string(i) + R"(", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [30, 20],
       "anchoredPosition": [)" +
            std::to_string(i % 25 * 32) + ", " + std::to_string(i / 25 * 22) + R"(]},
      {"type": "Image"}, {"type": "Button"}],
      "children": [{"name": "Label", "components": [{"type": "Text", "text": "row"}]}]})";
  }
  return R"({"object": {"name": "Menu", "components": [{"type": "Canvas", "sortOrder": -1}], "children": [)" + rows +
         "]}}";
}

// The member order matters: engine is built from the four objects declared above it, and ui and
// protos, declared after it, are destroyed before it.
struct HudWorld {
  ComponentRegistry registry;
  Resources resources;
  Log log;
  Random random{1};
  Input input;
  Engine engine{registry, resources, log, random};
  std::unique_ptr<UiEvents> ui;
  std::vector<std::unique_ptr<Prototype>> protos;

  explicit HudWorld(int menu_buttons) {
    log.set_console(false);
    register_all_components(registry);
    engine.set_service<Input>(&input);
    ui = UiEvents::install(engine);
    std::ifstream f(std::string(RC_SOURCE_DIR) + "/content/resources/Flight/HUD.json");
    std::stringstream hud;
    hud << f.rdbuf();
    // With zero buttons even the menu's canvas is left out, so that case measures the HUD alone.
    if (menu_buttons) add(menu_json(menu_buttons), "Menu");
    add(hud.str(), "Flight/HUD");
    engine.run_safe_point();
  }
  void add(const std::string& json, const std::string& path) {
    std::vector<std::string> errors;
    protos.push_back(parse_prototype(json, path + ".json", path, false, registry, resources, errors));
    if (protos.back()) engine.instantiate(*protos.back());
  }
  // The named object must exist and yield a screen point, as both results are dereferenced
  // unchecked. A uv of (0.5, 0.5) is the rectangle's middle.
  vec2 at(const char* name, vec2 uv) { return *rect_point_to_screen(*engine.find(name), uv); }
};

void BM_TwoFingerDragFrame(benchmark::State& state) {
  HudWorld w(int(state.range(0)));
  w.input.pointer(1, PointerPhase::Down, w.at("ThrottleControl", {0.5f, 0.5f}));
  w.input.pointer(2, PointerPhase::Down, w.at("StickControl", {0.5f, 0.5f}));
  // Runs a frame with both presses queued before timing starts, so the loop feeds in only moves.
  w.engine.frame(0.02);
  float t = 0.0f;
  for (auto _ : state) {
    t += 0.01f;
    // Stays between 0.1 and 0.9, which keeps both fingers inside their controls; a full sweep
    // takes about 628 iterations.
    const float s = 0.5f + 0.4f * std::sin(t);
    w.input.pointer(1, PointerPhase::Move, w.at("ThrottleControl", {0.5f, s}));
    w.input.pointer(2, PointerPhase::Move, w.at("StickControl", {s, 1.0f - s}));
    // Only the event step runs here, not a whole engine frame, though the two at() lookups above
    // are timed too.
    w.ui->before_frame();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TwoFingerDragFrame)->Arg(0)->Arg(250);

void BM_PressOnTopmost(benchmark::State& state) {
  HudWorld w(int(state.range(0)));
  // Looked up once, outside the timed loop, unlike in the drag benchmark.
  const vec2 p = w.at("StickControl", {0.5f, 0.5f});
  for (auto _ : state) {
    // Press and release are queued together for one before_frame call, so each iteration starts
    // with the finger up.
    w.input.pointer(1, PointerPhase::Down, p);
    w.input.pointer(1, PointerPhase::Up, p);
    w.ui->before_frame();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PressOnTopmost)->Arg(0)->Arg(250);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
