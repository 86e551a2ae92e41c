// Making the flight scene's objects and components from its loaded content, as each flight's
// load does: the objects, their components and every field the content sets. The copy is made
// below an inactive holder, so nothing of it starts, and it is freed outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/components/component_list.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"

namespace rc {
namespace {

struct Content {
  ComponentRegistry registry;
  Resources resources;
  Content() {
    register_all_components(registry);
    for (const std::string& e : load_content(RC_SOURCE_DIR "/content", registry, resources))
      std::fprintf(stderr, "%s\n", e.c_str());
  }
};

void BM_InstantiateFlightScene(benchmark::State& state) {
  static const Content content;
  Log log;
  log.set_console(false);
  Random random{1};
  Engine engine{content.registry, content.resources, log, random};
  const Prototype* flight = content.resources.scene("Flight");
  if (!flight) return state.SkipWithError("no Flight scene");
  GameObject& holder = engine.create_object("holder");
  holder.set_active(false);
  engine.run_safe_point();
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.instantiate(*flight, &holder));
    state.PauseTiming();
    for (const auto& child : holder.children()) engine.destroy(*child);
    engine.run_safe_point();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InstantiateFlightScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
