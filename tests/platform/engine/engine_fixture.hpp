/*
 * Runs JSON scenes through a real Engine and leaves one global list of hook calls for tests to
 * compare as a whole. Scene text goes through parse_prototype into resources, and engine() builds
 * the Engine from the fixture's members on first use. Recorder components append to g_calls, which
 * the fixture constructor empties so that no entries carry over from an earlier test. Tests
 * register extra component types before adding a scene that names them, because the parser is
 * handed the registry.
 */
#pragma once
// A small world for runtime tests: an engine over a registry of recording components, with
// scenes given as JSON text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"

namespace rc::test {

// Every hook call, in order, as "name:hook".
inline std::vector<std::string> g_calls;

class Recorder : public Component {
 public:
  std::string label;
  static void describe(Schema<Recorder>& s) { s.field("label", &Recorder::label); }
  void on_activate() override { g_calls.push_back(label + ":activate"); }
  void on_enable() override { g_calls.push_back(label + ":enable"); }
  void on_disable() override { g_calls.push_back(label + ":disable"); }
  void on_destroy() override { g_calls.push_back(label + ":destroy"); }
  void update() override { g_calls.push_back(label + ":update"); }
  void fixed_update() override { g_calls.push_back(label + ":fixed"); }
  void late_update() override { g_calls.push_back(label + ":late"); }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    g_calls.clear();
    log.set_console(false);
    registry.add<Recorder>("Recorder");
  }

  void add_scene(const std::string& name, const std::string& json) {
    std::vector<std::string> errors;
    auto p = parse_prototype(json, name + ".json", name, true, registry, resources, errors);
    // ASSERT_TRUE returns from this helper only: a parse error fails the test, but the caller runs
    // on.
    ASSERT_TRUE(p) << (errors.empty() ? "" : errors.front());
    resources.add_scene(std::move(p));
  }
  void add_template(const std::string& path, const std::string& json) {
    std::vector<std::string> errors;
    auto p = parse_prototype(json, path + ".json", path, false, registry, resources, errors);
    ASSERT_TRUE(p) << (errors.empty() ? "" : errors.front());
    resources.add_template(std::move(p));
  }
  Engine& engine() {
    if (!engine_) engine_ = std::make_unique<Engine>(registry, resources, log, random);
    return *engine_;
  }
  void frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) engine().frame(dt);
  }
  // Matches by suffix: for ":fixed" (6 characters), "a:fixed" (7) is compared from index 1. An
  // entry equal to the bare hook is left out.
  static std::vector<std::string> calls_of(const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& c : g_calls)
      if (c.size() > hook.size() && c.compare(c.size() - hook.size(), hook.size(), hook) == 0) out.push_back(c);
    return out;
  }

  Log log;
  Random random{1};
  ComponentRegistry registry;
  Resources resources;
  // Declared last so it is destroyed first, before the registry, resources, log and random source
  // it was built from.
  std::unique_ptr<Engine> engine_;
};

}  // namespace rc::test
