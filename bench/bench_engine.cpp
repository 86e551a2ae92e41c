// The runtime's own costs: frame-call dispatch against a plain loop of virtual calls over the
// same objects, resuming waiting routines, and an empty headless frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/engine.hpp"

namespace rc {
namespace {

// Three classes with different work, so the dispatch is really polymorphic.
struct Spin : Component {
  static void describe(Schema<Spin>&) {}
  float angle = 0;
  void update() override { angle += 0.5f; }
};
struct Count : Component {
  static void describe(Schema<Count>&) {}
  int n = 0;
  void update() override { ++n; }
};
struct Drift : Component {
  static void describe(Schema<Drift>&) {}
  float x = 0, v = 1;
  void update() override { x += v * 0.02f; }
};
// A component without a frame call: it must cost the frame nothing.
struct Idle : Component {
  static void describe(Schema<Idle>&) {}
};

struct World {
  ComponentRegistry registry;
  Resources resources;
  Log log;
  Random random{1};
  Engine engine{registry, resources, log, random};
  std::vector<Component*> all;

  explicit World(int n) {
    log.set_console(false);
    for (int i = 0; i < n; ++i) {
      GameObject& o = engine.create_object("o");
      switch (i % 3) {
        case 0:
          all.push_back(&o.add_component<Spin>());
          break;
        case 1:
          all.push_back(&o.add_component<Count>());
          break;
        default:
          all.push_back(&o.add_component<Drift>());
          break;
      }
      o.add_component<Idle>();
    }
    engine.run_safe_point();
  }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  World w(1000);
  for (auto _ : state) {
    for (Component* c : w.all) c->update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlainVirtualLoop);

// A whole frame of 1,000 updating components (and 1,000 idle ones), without fixed steps.
void BM_FrameDispatch(benchmark::State& state) {
  World w(1000);
  for (auto _ : state) {
    w.engine.frame(0.0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameDispatch);

struct Sleeper : Component {
  static void describe(Schema<Sleeper>&) {}
  Routine Loop() {
    for (;;) co_await next_frame();
  }
};

void BM_Resume10kRoutines(benchmark::State& state) {
  ComponentRegistry registry;
  Resources resources;
  Log log;
  log.set_console(false);
  Random random{1};
  Engine engine{registry, resources, log, random};
  for (int i = 0; i < 100; ++i) {
    GameObject& o = engine.create_object("r");
    auto& s = o.add_component<Sleeper>();
    engine.run_safe_point();
    for (int k = 0; k < 100; ++k) s.start_routine(s.Loop());
  }
  for (auto _ : state) engine.frame(0.0);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kRoutines);

void BM_EmptyHeadlessFrame(benchmark::State& state) {
  World w(0);
  for (auto _ : state) w.engine.frame(0.02);
}
BENCHMARK(BM_EmptyHeadlessFrame);

}  // namespace
}  // namespace rc

BENCHMARK_MAIN();
