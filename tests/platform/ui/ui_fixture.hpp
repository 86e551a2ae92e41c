#pragma once
// A UI world for tests: an engine with Input and the UI event system, objects built from JSON
// text, and a Probe component that records the pointer events and the calls it gets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_events.hpp"
#include "tests/support/test_world.hpp"

namespace rc::test {

class Probe : public Component {
 public:
  std::string label;
  std::vector<std::string> events;        // "down 1 (x,y)", "drag …", "up …", "call Hit"
  std::vector<const Component*> cameras;  // each pointer event's press camera

  static void describe(Schema<Probe>& s) {
    s.field("label", &Probe::label);
    s.operation("Hit", &Probe::Hit);
  }
  void on_pointer_down(const PointerEvent& ev) override { record("down", ev); }
  void on_drag(const PointerEvent& ev) override { record("drag", ev); }
  void on_pointer_up(const PointerEvent& ev) override { record("up", ev); }
  void Hit() { events.push_back("call Hit"); }

 private:
  void record(const char* what, const PointerEvent& ev) {
    cameras.push_back(ev.press_camera);
    events.push_back(std::string(what) + " " + std::to_string(ev.pointer_id) + " (" +
                     std::to_string(int(ev.position.x)) + "," + std::to_string(int(ev.position.y)) + ")");
  }
};

class UiTest : public ::testing::Test, public TestWorld {
 protected:
  UiTest() : TestWorld({.components = {register_ui_components}, .prefs = false, .ui = true}) {
    registry.add<Probe>("Probe");
  }
  // The objects go before the prototypes they were made from.
  ~UiTest() override { stop(); }

  // Instantiates a template given as JSON text ({"object": …}) as a scene root.
  GameObject& build(const std::string& json) {
    std::vector<std::string> errors;
    auto p = parse_prototype(json, "test.json", "Test" + std::to_string(prototypes.size()), false, registry, resources,
                             errors);
    EXPECT_TRUE(p) << (errors.empty() ? "" : errors.front());
    if (!p) throw std::runtime_error("bad test content");
    prototypes.push_back(std::move(p));
    GameObject* root = engine().instantiate(*prototypes.back());
    engine().run_safe_point();
    return *root;
  }

  Probe& probe(const std::string& name) { return *engine().find(name)->get_component<Probe>(); }
  void frame() { engine().frame(0.02); }
  UiEvents& ui() { return ui_events(); }

  std::vector<std::unique_ptr<Prototype>> prototypes;
};

}  // namespace rc::test
