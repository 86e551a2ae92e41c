// An engine that was given no services still answers each one with a working default, so no
// component has to ask whether a facility is there.
#include <gtest/gtest.h>

#include "app/components/component_list.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/system/settings.hpp"

namespace rc {
namespace {

TEST(ServicesTest, AnEngineWithoutServicesAnswersWorkingDefaults) {
  Log log;
  log.set_console(false);
  Random random{1};
  ComponentRegistry registry;
  register_all_components(registry);
  Resources resources;
  std::vector<std::string> errors;
  auto scene = parse_prototype(R"({"objects": [{"name": "Ball", "position": [0, 10, 0], "components": [
      {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5}]}]})",
                               "S.json", "S", true, registry, resources, errors);
  ASSERT_TRUE(scene) << errors.front();
  resources.add_scene(std::move(scene));
  Engine engine(registry, resources, log, random);

  // A preference store in memory: it keeps what the run writes.
  PrefStore& prefs = engine.service<PrefStore>();
  EXPECT_TRUE(prefs.set_int("coins", 5));
  EXPECT_EQ(engine.service<PrefStore>().get_int("coins", 0), 5);
  EXPECT_EQ(engine.service<Settings>().value("maker.domain"), "quorel.example");
  EXPECT_EQ(engine.service<Input>().screen_size(), vec2(800, 480));
  EXPECT_EQ(&engine.service<Input>(), &engine.service<Input>());

  // A physics world of its own: the ball falls.
  ASSERT_TRUE(engine.load_scene_now("S"));
  for (int i = 0; i < 25; ++i) engine.frame(0.02);
  EXPECT_LT(engine.find("Ball")->transform().position().y, 9.0f);
  EXPECT_EQ(engine.service<PhysicsWorld>().body_count(), 1u);
  for (const auto& e : log.entries()) ADD_FAILURE() << "logged: " << e.text;
}

}  // namespace
}  // namespace rc
