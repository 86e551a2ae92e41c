#pragma once
// A mission world: the game manager and language service of a menu, a flight scene with its
// set-up and countdown text, courses of checkpoints given as JSON text, and stand-ins for the
// sound objects that only need to be seen created.
#include <fstream>
#include <sstream>

#include "alerts/alerts_components.hpp"
#include "core/check_point_detection.hpp"
#include "localization/localization_components.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_components.hpp"
#include "tests/core/core_fixture.hpp"

namespace rc::test {

class MissionTest : public CoreTest {
 protected:
  MissionTest() {
    register_ui_components(registry);
    register_localization_components(registry);
    register_alerts_components(registry);
    std::ifstream in(std::string(RC_SOURCE_DIR) + "/content/resources/GameAlert.json");
    std::stringstream text;
    text << in.rdbuf();
    add("GameAlert", text.str());
    add("beep-correct", R"({"object": {"name": "beep-correct"}})");
    add("beep-wrong", R"({"object": {"name": "beep-wrong"}})");
    add("Menu", R"({"objects": [{"name": "GM", "components": [{"type": "GameManager"}]},
                                {"name": "Language", "components": [{"type": "GameLanguage"}]}]})",
        true);
    add("Flight", R"({"objects": [{"name": "Init", "components": [{"type": "SceneInit"}]},
      {"name": "Timer", "components": [{"type": "Text"}, {"type": "MissionTImer"}]}]})",
        true);
    add("Completed", R"({"objects": []})", true);
    add("Timesup", R"({"objects": []})", true);
  }

  // A course of `count` checkpoints "CP1"… after an airplane "Plane" with the detector.
  static std::string course(int count, float timer = 100.0f, float seq = 0.1f) {
    std::string cps;
    for (int i = 1; i <= count; ++i)
      cps += std::string(i > 1 ? "," : "") + R"({"name": "CP)" + std::to_string(i) + R"(", "tag": "Checkpoint"})";
    return R"({"object": {"name": "Layout", "children": [
      {"name": "Plane", "components": [{"type": "CheckPointDetection"}]},
      {"name": "FlightMission", "components": [{"type": "FlightMission", "timer": )" +
           std::to_string(timer) + R"(, "seqDelay": )" + std::to_string(seq) + R"(}], "children": [)" + cps + "]}]}}";
  }

  // Starts the game at the menu, then flies mission `m`.
  void fly(int m) {
    restart().load_scene_now("Menu");
    engine().run_safe_point();
    GameManager::instance->currentMission = m;
    engine().load_scene_now("Flight");
    engine().run_safe_point();
  }

  GameObject* find(const std::string& name) const {
    GameObject* found = nullptr;
    engine().for_each_object([&](GameObject& o) {
      if (!found && o.name() == name && !o.destroyed()) found = &o;
    });
    return found;
  }
  int count(const std::string& name) const {
    int n = 0;
    engine().for_each_object([&](GameObject& o) { n += o.name() == name && !o.destroyed(); });
    return n;
  }
  CheckPointDetection& detector() { return *find("Plane")->get_component<CheckPointDetection>(); }
  // The physics stepper's call when the airplane flies into a checkpoint.
  void enter(const std::string& checkpoint) { detector().on_trigger_enter(*find(checkpoint)); }
  std::vector<std::string> alerts() const {
    std::vector<std::string> out;
    engine().for_each_object([&](GameObject& o) {
      if (o.name() == "AlertText" && !o.destroyed()) out.push_back(o.get_component<Text>()->get_text());
    });
    return out;
  }
  std::string timer_text() { return find("Timer")->get_component<Text>()->get_text(); }
  const std::string& scene() { return engine().active_scene(); }
};

}  // namespace rc::test
