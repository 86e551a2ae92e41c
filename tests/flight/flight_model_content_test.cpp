// The airplanes and the landscape as the game loads them: every airplane stands on its gear at
// every runway start point, rolls along the runway in one unbroken contact, and with full
// throttle it lifts off well before the runway ends and climbs away without touching anything;
// from rest, a full throttle lifts every airplane off in under 10 s, the Racer first.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/components/component_list.hpp"
#include "flight/rc_joystick.hpp"
#include "flight/rc_throttle.hpp"
#include "flight/rc_toy.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/terrain.hpp"

namespace rc {
namespace {

constexpr int kStepsPerSecond = 50;

class ContactCounter : public Component {
 public:
  int begins = 0, ends = 0;
  void on_contact_begin(GameObject&) override { ++begins; }
  void on_contact_end(GameObject&) override { ++ends; }
};

class FlightContentTest : public ::testing::Test {
 protected:
  FlightContentTest() {
    log.set_console(false);
    register_all_components(registry);
    errors = load_content(RC_SOURCE_DIR "/content", registry, resources);
  }

  // The landscape, the free-flight layout and idle controls, as the flight scene has them.
  std::unique_ptr<Engine> flight_scene() {
    auto e = std::make_unique<Engine>(registry, resources, log, random);
    world = PhysicsWorld::install(*e);
    e->instantiate(*resources.find("Flight/Landscape"));
    e->instantiate(*resources.find("Mission0"));
    throttle = &e->create_object("Throttle").add_component<RCThrottle>();
    stick = &e->create_object("Stick").add_component<RCJoystick>();
    e->run_safe_point();
    return e;
  }

  Log log;
  Random random{5};
  ComponentRegistry registry;
  Resources resources;
  std::vector<std::string> errors;
  std::unique_ptr<PhysicsWorld> world;
  RCThrottle* throttle = nullptr;
  RCJoystick* stick = nullptr;
};

TEST_F(FlightContentTest, TheLandscapeHasHillsARunwayAndStartPointsOnIt) {
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto e = flight_scene();
  const Terrain* terrain = e->find("Ground")->get_component<Terrain>();
  ASSERT_NE(terrain, nullptr);
  EXPECT_NE(e->find("Ground")->tag(), "Runway");
  EXPECT_GT(terrain->max_height() - terrain->min_height(), 20.0f);
  const auto runways = e->find_all_with_tag("Runway");
  ASSERT_GE(runways.size(), 1u);
  const auto starts = e->find_all_with_tag("RunwayStartpoint");
  ASSERT_GE(starts.size(), 2u);
  for (GameObject* s : starts) {
    // Straight below each start point lies a runway.
    const vec3 p = s->transform().position();
    auto hit = world->raycast(p + vec3(0, 1, 0), p - vec3(0, 1, 0));
    ASSERT_TRUE(hit) << s->name();
    EXPECT_EQ(hit->object->tag(), "Runway") << s->name();
    EXPECT_NEAR(hit->point.y, p.y, 0.01f) << s->name();
  }
  EXPECT_GE(e->find_all_with_tag("Tree").size(), 10u);
}

TEST_F(FlightContentTest, EveryAirplaneRollsOnEveryRunwayInOneContactAndTakesOffWithFullThrottle) {
  ASSERT_TRUE(errors.empty()) << errors.front();
  for (const char* name : {"Trainer", "Sport", "Racer"}) {
    for (std::size_t start = 0; start < 2; ++start) {
      SCOPED_TRACE(std::string(name) + " at start point " + std::to_string(start));
      auto e = flight_scene();
      const Transform& sp = e->find_all_with_tag("RunwayStartpoint")[start]->transform();
      const Prototype* proto = resources.find(std::string("Airplanes/") + name);
      ASSERT_NE(proto, nullptr);
      GameObject* plane = e->instantiate(*proto);
      plane->transform().set_position(sp.position());
      plane->transform().set_rotation(sp.rotation());
      ContactCounter& contacts = plane->add_component<ContactCounter>();
      e->run_safe_point();
      const RCToy& toy = *plane->get_component<RCToy>();
      for (const char* part : {"PlayerCamParent", "PlayerCamPoint", "PlayerCamLookTarget"})
        EXPECT_NE(plane->find_child(part), nullptr) << part;

      for (int i = 0; i < 3 * kStepsPerSecond; ++i) e->frame(Engine::kFixedStep);
      ASSERT_TRUE(e->scene_loads().empty());
      EXPECT_TRUE(toy.onCollision);
      EXPECT_NEAR(plane->transform().position().y, sp.position().y, 0.02f);

      // Rolling at a walk and at a run with full side stick: on the runway all along, so the
      // wings stay level.
      stick->inputVector = vec3(1, 0, 0);
      for (const float target : {0.3f, 0.6f}) {
        throttle->inputVector.z = (target - 0.01f) / 0.5f - 1.0f;
        for (int i = 0; i < 6 * kStepsPerSecond; ++i) {
          e->frame(Engine::kFixedStep);
          ASSERT_TRUE(toy.onCollision) << "target " << target << " step " << i;
        }
        EXPECT_GT(glm::length(plane->get_component<Rigidbody>()->velocity()), target * 1.5f) << target;
      }
      EXPECT_NEAR(plane->transform().right().y, 0.0f, 1e-4f);
      stick->inputVector = vec3(0.0f);

      throttle->inputVector.z = 1.0f;
      const float roll_from_z = plane->transform().position().z;
      float lift_off_z = 0.0f;
      int lift_off_step = -1, end_step = -1;
      for (int i = 0; i < 40 * kStepsPerSecond && e->scene_loads().empty(); ++i) {
        e->frame(Engine::kFixedStep);
        if (end_step < 0 && contacts.ends > 0) end_step = i;
        if (lift_off_step < 0 && plane->transform().position().y > sp.position().y + 0.05f) {
          lift_off_step = i;
          lift_off_z = plane->transform().position().z;
        }
      }
      ASSERT_TRUE(e->scene_loads().empty()) << "crashed";
      EXPECT_FALSE(toy.onCollision);
      // One landing from the start point's few millimetres, one end when the wheels leave.
      EXPECT_EQ(contacts.begins, 1);
      EXPECT_EQ(contacts.ends, 1);
      ASSERT_GE(lift_off_step, 0);
      EXPECT_LE(end_step, lift_off_step);
      EXPECT_GE(end_step, lift_off_step - kStepsPerSecond);
      // Off the ground within the first third of the runway that lies ahead.
      EXPECT_LT(lift_off_z - roll_from_z, 100.0f);
      EXPECT_GT(plane->transform().position().y, sp.position().y + 4.0f);
    }
  }
}

TEST_F(FlightContentTest, FromRestAFullThrottleLiftsEveryAirplaneOffInUnderTenSecondsTheRacerFirst) {
  ASSERT_TRUE(errors.empty()) << errors.front();
  std::map<std::string, float> roll_seconds;
  for (const char* name : {"Trainer", "Sport", "Racer"}) {
    SCOPED_TRACE(name);
    auto e = flight_scene();
    const Transform& sp = e->find_all_with_tag("RunwayStartpoint")[0]->transform();
    GameObject* plane = e->instantiate(*resources.find(std::string("Airplanes/") + name));
    plane->transform().set_position(sp.position());
    plane->transform().set_rotation(sp.rotation());
    e->run_safe_point();
    // Pushed up before the airplane may fly, as a player does on the first frame.
    throttle->inputVector.z = 1.0f;
    for (int i = 0; i < 3 * kStepsPerSecond; ++i) e->frame(Engine::kFixedStep);
    for (int i = 0; i < 20 * kStepsPerSecond && !roll_seconds.count(name); ++i) {
      e->frame(Engine::kFixedStep);
      if (plane->transform().position().y > sp.position().y + 0.5f) roll_seconds[name] = float(i + 1) / kStepsPerSecond;
    }
    ASSERT_TRUE(roll_seconds.count(name)) << "still on the runway after 20 s";
    EXPECT_LT(roll_seconds[name], 10.0f);
  }
  EXPECT_LT(roll_seconds["Racer"], roll_seconds["Trainer"]);
  EXPECT_LT(roll_seconds["Racer"], roll_seconds["Sport"]);
}

}  // namespace
}  // namespace rc
