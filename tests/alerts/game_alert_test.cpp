// The in-game alert and the small timing utilities the scenes are built from.
#include "alerts/game_alert.hpp"

#include <fstream>
#include <sstream>

#include "alerts/alerts_components.hpp"
#include "localization/localization_components.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_components.hpp"
#include "tests/core/core_fixture.hpp"

namespace rc::test {
namespace {

class AlertTest : public CoreTest {
 protected:
  AlertTest() {
    register_ui_components(registry);
    register_localization_components(registry);
    register_alerts_components(registry);
    std::ifstream in(std::string(RC_SOURCE_DIR) + "/content/resources/GameAlert.json");
    std::stringstream text;
    text << in.rdbuf();
    add("GameAlert", text.str());
    add("Menu", R"({"objects": [{"name": "GM", "components": [{"type": "GameManager"}]}]})", true);
    restart().load_scene_now("Menu");
    engine().run_safe_point();
  }
  std::vector<std::string> alert_texts() {
    std::vector<std::string> out;
    engine().for_each_object([&](GameObject& o) {
      if (o.name() == "AlertText" && !o.destroyed()) out.push_back(o.get_component<Text>()->get_text());
    });
    return out;
  }
};

TEST_F(AlertTest, AlertsMadeBeforeActivationBothShowTheLatestTextAndGoAfterTheirLifetime) {
  GameManager::instance->ShowAlert("first");
  GameManager::instance->ShowAlert("second");
  frames(1);
  EXPECT_EQ(alert_texts(), (std::vector<std::string>{"second", "second"}));

  // The text is taken once: a later alert does not change the shown ones.
  GameManager::instance->ShowAlert("third");
  frames(1);
  EXPECT_EQ(alert_texts(), (std::vector<std::string>{"second", "second", "third"}));

  frames(149);  // 3 s after the first two became active
  EXPECT_EQ(alert_texts(), (std::vector<std::string>{"third"}));
  frames(1);
  EXPECT_TRUE(alert_texts().empty());
}

TEST_F(AlertTest, EnableAfterSecondsHidesAnActiveTargetFromTheFirstFrameUntilItsDelay) {
  add("Late", R"({"objects": [
    {"name": "Shown", "components": [{"type": "Text", "text": "x"}]},
    {"name": "Timer", "components": [{"type": "EnableAfterSeconds", "target": {"ref": "Shown"}, "delay": 0.5}]},
    {"name": "Sample", "components": [{"type": "Test"}]}]})",
      true);
  engine().load_scene_now("Late");
  engine().run_safe_point();
  GameObject* shown = nullptr;
  engine().for_each_object([&](GameObject& o) {
    if (o.name() == "Shown") shown = &o;
  });
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(shown->active_self());
  frames(24);
  EXPECT_FALSE(shown->active_self());
  frames(1);
  EXPECT_TRUE(shown->active_self());
  // Without a language service the diagnostic logs its sample text as it is.
  EXPECT_TRUE(log.contains("Some word."));
}

}  // namespace
}  // namespace rc::test
