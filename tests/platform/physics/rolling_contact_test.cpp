// A body resting or sliding on its gear keeps one continuous contact with the ground it stands
// on: one begin on landing, no end until it leaves, whatever the gear's shape and the speed.
#include "physics_fixture.hpp"
#include "platform/physics/capsule_collider.hpp"

namespace rc::test {
namespace {

enum class Gear { Spheres, Boxes, Capsules };

// Holds the body's speed along the ground at every step, as a pushed airplane rolls.
class Roller : public Component {
 public:
  Rigidbody* body = nullptr;
  float speed = 0.0f;
  void fixed_update() override {
    const vec3 v = body->velocity();
    body->set_velocity(vec3(0.0f, v.y, speed));
  }
};

class RollingContactTest : public PhysicsTest {
 protected:
  // A light airplane-like body: a fuselage clear of the ground on a nose wheel and two main
  // wheels, dropped from 5 mm onto a long strip whose top is at y = 0.2.
  Rigidbody& airplane(Gear gear) {
    GameObject& plane = object("Plane", vec3(0, 0.205f, -170));
    Rigidbody& rb = plane.add_component<Rigidbody>();
    rb.mass = 1.2f;
    rb.drag = 0.05f;
    rb.freezeRotation = true;
    recorder(plane);
    GameObject& fuselage = plane.add_child("Fuselage");
    fuselage.transform().local_position = vec3(0, 0.34f, 0);
    box(fuselage, vec3(0.24f, 0.22f, 1.4f));
    for (const vec3 at : {vec3(0, 0.07f, 0.5f), vec3(-0.28f, 0.07f, -0.08f), vec3(0.28f, 0.07f, -0.08f)}) {
      GameObject& wheel = plane.add_child("Wheel");
      wheel.transform().local_position = at;
      switch (gear) {
        case Gear::Spheres:
          wheel.add_component<SphereCollider>().radius = 0.07f;
          break;
        case Gear::Boxes:
          box(wheel, vec3(0.14f));
          break;
        case Gear::Capsules: {
          auto& c = wheel.add_component<CapsuleCollider>();
          c.radius = 0.07f;
          c.height = 0.2f;
          c.direction = 0;
          break;
        }
      }
    }
    return rb;
  }
};

TEST_F(RollingContactTest, GearOnTheGroundKeepsOneContactAtAnySpeed) {
  for (const Gear gear : {Gear::Spheres, Gear::Boxes, Gear::Capsules}) {
    for (const float speed : {0.0f, 0.3f, 0.64f, 2.0f, 5.0f, 8.0f}) {
      SCOPED_TRACE("gear " + std::to_string(int(gear)) + " at " + std::to_string(speed) + " m/s");
      engine->load_scene_now("Empty");
      calls.clear();
      GameObject& strip = object("Strip", vec3(0, 0, 0), "Runway");
      box(strip, vec3(14, 0.4f, 360));
      Rigidbody& rb = airplane(gear);
      engine->create_object("Roller").add_component<Roller>().body = &rb;
      engine->run_safe_point();
      engine->find("Roller")->get_component<Roller>()->speed = speed;
      steps(10 * 50);
      EXPECT_EQ(std::count(calls.begin(), calls.end(), "Plane begin Strip"), 1);
      EXPECT_EQ(std::count(calls.begin(), calls.end(), "Plane end Strip"), 0);
      EXPECT_NEAR(rb.object().transform().position().y, 0.2f, 0.01f);
    }
  }
}

}  // namespace
}  // namespace rc::test
