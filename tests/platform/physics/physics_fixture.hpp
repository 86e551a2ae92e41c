/*
 * Gives each test its own engine and physics world, and turns contact calls into strings that can
 * be compared. A test builds objects through the helpers, runs a safe point so that they enter the
 * world, then advances the engine in fixed steps. The recorders append to one shared list, so it
 * also shows the order of calls between different objects.
 */
#pragma once
// A small physics world for tests: an engine with the physics components and a recorder of
// contact calls, scenes built in code, time driven through Engine::frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace rc::test {

// Records the contact and trigger calls it receives as "receiver begin other".
class ContactRecorder : public Component {
 public:
  static void describe(Schema<ContactRecorder>&) {}
  std::vector<std::string>* calls = nullptr;
  std::function<void(const std::string& call, GameObject& other)> react;

  void on_contact_begin(GameObject& o) override { note("begin", o); }
  void on_contact_end(GameObject& o) override { note("end", o); }
  void on_trigger_enter(GameObject& o) override { note("enter", o); }
  void on_trigger_exit(GameObject& o) override { note("exit", o); }

 private:
  // Recorded before react runs, because a reaction may destroy the other object or load a scene,
  // and both names are needed for the entry.
  void note(const std::string& call, GameObject& o) {
    if (calls) calls->push_back(object().name() + " " + call + " " + o.name());
    if (react) react(call, o);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // The component types are registered before the scene is parsed and the engine is built from the
  // same registry. The empty scene gives tests something to load that clears the world.
  PhysicsTest() {
    log.set_console(false);
    register_physics_components(registry);
    registry.add<ContactRecorder>("ContactRecorder");
    std::vector<std::string> errors;
    resources.add_scene(
        parse_prototype(R"({"objects": []})", "Empty.json", "Empty", true, registry, resources, errors));
    engine = std::make_unique<Engine>(registry, resources, log, random);
    world = PhysicsWorld::install(*engine);
  }

  GameObject& object(const std::string& name, vec3 position, const std::string& tag = "") {
    GameObject& o = engine->create_object(name);
    o.transform().local_position = position;
    o.set_tag(tag);
    return o;
  }
  // A dynamic body with one box collider on its own object.
  Rigidbody& body(GameObject& o, vec3 size = vec3(1.0f), bool gravity = true) {
    auto& rb = o.add_component<Rigidbody>();
    rb.useGravity = gravity;
    o.add_component<BoxCollider>().size = size;
    return rb;
  }
  BoxCollider& box(GameObject& o, vec3 size, bool trigger = false) {
    auto& b = o.add_component<BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
    return b;
  }
  ContactRecorder& recorder(GameObject& o) {
    auto& r = o.add_component<ContactRecorder>();
    r.calls = &calls;
    return r;
  }
  void steps(int n) {
    // One frame lasts exactly one fixed step of 0.02 s, so steps(50) is one second.
    for (int i = 0; i < n; ++i) engine->frame(Engine::kFixedStep);
  }

  Log log;
  Random random{7};
  ComponentRegistry registry;
  Resources resources;
  // Declared after the log, registry and resources it is built with, so it is destroyed before
  // them.
  std::unique_ptr<Engine> engine;
  std::unique_ptr<PhysicsWorld> world;
  std::vector<std::string> calls;
};

}  // namespace rc::test
