// References to objects that are destroyed while the scene runs read as missing.
#include <functional>

#include "core/enable_after_seconds.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/pointer_calls.hpp"
#include "platform/ui/ui_components.hpp"
#include "tests/core/core_fixture.hpp"

namespace rc::test {
namespace {

// Loads small JSON scenes, destroys an object that another component refers to, and checks that
// the holder then sees nothing there. One test lets a timed wait run out on a lost target; the
// other fires a lost call through three kinds of control. Both find objects with this helper,
// which returns the last match in visiting order, or null when there is none.
GameObject* named(Engine& engine, std::string_view name) {
  GameObject* found = nullptr;
  engine.for_each_object([&](GameObject& o) {
    if (o.name() == name) found = &o;
  });
  return found;
}

TEST_F(CoreTest, AShowTargetDestroyedWithItsParentReadsAsMissing) {
  add("Doomed", R"({"objects": [
    {"name": "Alert", "components": [{"type": "DestroyAfterSeconds", "delay": 0.5}],
     "children": [{"name": "Late"}]},
    {"name": "Timer", "components": [{"type": "EnableAfterSeconds", "target": {"ref": "Alert/Late"}, "delay": 1}]}]})",
      true);
  engine().load_scene_now("Doomed");
  const auto& timer = *named(engine(), "Timer")->get_component<EnableAfterSeconds>();
  ASSERT_TRUE(timer.target);
  // At 0.02 s a frame this is 0.6 s: past the parent's 0.5 s lifetime but short of the timer's 1 s
  // delay, so the target goes while the wait is still running.
  frames(30);  // the alert and its child are gone
  EXPECT_EQ(named(engine(), "Late"), nullptr);
  // A destroyed target stays distinguishable from one that was never assigned, though get() gives
  // null.
  EXPECT_TRUE(timer.target.was_set());
  EXPECT_EQ(timer.target.get(), nullptr);
  frames(30);  // the wait ends with nothing to show
  EXPECT_EQ(timer.routine_count(), 0u);
}

TEST_F(CoreTest, ACallWhoseTargetWasDestroyedIsSkippedAndLoggedOnce) {
  register_ui_components(registry);
  registry.add<InputField>("InputField");
  // All three controls share this call, so a call that still ran would load "Other" and change the
  // active scene checked below.
  const std::string call =
      R"({"target": "Target", "component": "ButtonClicks", "operation": "OpenScene", "argument": "Other"})";
  add("Other", R"({"objects": []})", true);
  add("Panel",
      R"({"objects": [
    {"name": "Target", "components": [{"type": "ButtonClicks"}]},
    {"name": "Press", "components": [{"type": "Button", "onClick": )" +
          call + R"(},
                                     {"type": "PointerCalls", "onPointerDown": )" +
          call + R"(},
                                     {"type": "InputField", "onEndEdit": )" +
          call + R"(}]}]})",
      true);
  struct Case {
    const char* kind;
    std::function<void(GameObject&)> press;
  };
  const Case cases[] = {
      {"Button", [](GameObject& o) { o.get_component<Button>()->click(); }},
      {"PointerCalls", [](GameObject& o) { o.get_component<PointerCalls>()->on_pointer_down(PointerEvent{}); }},
      {"InputField",
       [](GameObject& o) {
         o.get_component<InputField>()->focus();
         o.get_component<InputField>()->end_edit();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The log outlives each restart, so without clearing it the previous case's report would be
    // counted again.
    log.clear();
    restart().load_scene_now("Panel");
    engine().destroy(*named(engine(), "Target"));
    frames(1);
    GameObject& press = *named(engine(), "Press");
    c.press(press);
    // The second press must add no report: two presses, one entry.
    c.press(press);
    frames(2);
    EXPECT_EQ(engine().active_scene(), "Panel");
    int reports = 0;
    for (const auto& e : log.entries()) reports += e.text.find("has been destroyed") != std::string::npos;
    EXPECT_EQ(reports, 1);
  }
}

}  // namespace
}  // namespace rc::test
