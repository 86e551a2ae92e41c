// The world behind the menu and the chooser: a demo flight the game does not see (no flight, no
// save change, no random draw), the chooser's turning airplanes with figures from their content,
// and the airplane flown last preselected.
#include <cmath>
#include <set>

#include "flight/flight_figures.hpp"
#include "guide/airplane_model.hpp"
#include "guide/demo_flight.hpp"
#include "guide/figure_bar.hpp"
#include "guide/look_copy.hpp"
#include "guide/remember_airplane.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/cull/view_math.hpp"
#include "platform/render/primitive.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_layout.hpp"
#include "tests/guide/guide_fixture.hpp"

namespace rc::test {
namespace {

// The registered names of the components in a subtree.
void component_types(const GameObject& o, std::set<std::string>& out) {
  for (const auto& c : o.components()) out.insert(c->type_name());
  for (const auto& ch : o.children()) component_types(*ch, out);
}

TEST_F(GuideTest, TheMenuFliesADemoTheGameDoesNotSee) {
  start(1, false);
  seconds(2.0);  // a new player's balance is stored a second after the start
  const std::vector<PrefEntry> saved = prefs().entries();
  Random draws = engine().random();
  GameObject* plane = engine().find(DemoFlight::kAirplaneName);
  ASSERT_TRUE(plane);
  std::set<std::string> types;
  component_types(*plane, types);
  EXPECT_EQ(types, (std::set<std::string>{"Primitive", "Rigidbody"})) << "a look and a body: nothing that collides, "
                                                                         "collects, sounds or takes a slot";
  const vec3 centre = engine().find("DemoFlight")->transform().position();
  const float radius = engine().find("DemoFlight")->get_component<DemoFlight>()->radius;
  float slowest = 1e9f, widest = 0.0f, narrowest = 1e9f, highest = -1e9f, lowest = 1e9f;
  for (int frame = 0; frame < 60 * 50; ++frame) {
    game->step_frames(1);
    ASSERT_FALSE(RCToy::instance) << "the game sees a flight at frame " << frame;
    if (frame < 15 * 50) continue;  // from the start on the circle to the pilot's settled line
    const vec3 at = plane->transform().position();
    const float out = glm::length(vec2(at.x - centre.x, at.z - centre.z));
    widest = std::max(widest, out);
    narrowest = std::min(narrowest, out);
    highest = std::max(highest, at.y - centre.y);
    lowest = std::min(lowest, at.y - centre.y);
    slowest = std::min(slowest, glm::length(plane->get_component<Rigidbody>()->velocity()));
  }
  EXPECT_EQ(engine().active_scene(), "Menu");
  // It flies its circle round the airfield, at its height, without stalling or drifting away.
  EXPECT_GT(narrowest, radius - 15.0f);
  EXPECT_LT(widest, radius + 15.0f);
  EXPECT_LT(highest, 8.0f);
  EXPECT_GT(lowest, -8.0f);
  EXPECT_GT(slowest, 3.0f);
  EXPECT_EQ(prefs().entries(), saved) << "a minute of the menu changes nothing saved";
  EXPECT_EQ(engine().random().range(0, 1 << 30), draws.range(0, 1 << 30)) << "the menu drew a random number";

  // The camera circles the demo airplane, holding it off the buttons in the middle.
  const Camera* cam = nullptr;
  for (const Camera* c : Camera::enabled_cameras())
    if (&c->engine() == &engine()) cam = c;
  ASSERT_TRUE(cam);
  const vec3 eye = cam->object().transform().position();
  const vec3 before = eye - plane->transform().position();
  seconds(4.0);
  const vec3 after = cam->object().transform().position() - plane->transform().position();
  EXPECT_NEAR(glm::length(vec2(before.x, before.z)), glm::length(vec2(after.x, after.z)), 0.3f);
  EXPECT_GT(glm::degrees(
                std::acos(glm::dot(glm::normalize(vec2(before.x, before.z)), glm::normalize(vec2(after.x, after.z))))),
            10.0f)
      << "the camera circles";
  const mat4 clip = projection_matrix(cam->fieldOfView, 800.0f / 480.0f, cam->nearClip, cam->farClip) *
                    view_matrix(cam->object().transform().position(), cam->object().transform().rotation());
  const glm::vec4 c = clip * glm::vec4(plane->transform().position(), 1.0f);
  EXPECT_GT(c.w, 0.0f);
  EXPECT_LT(c.x / c.w, -0.3f) << "left of the menu's buttons";
  EXPECT_GT(c.x / c.w, -0.9f);

  // Back from the chooser, the demo goes on round its circle rather than starting over.
  const auto around = [&] {
    const vec3 at = engine().find(DemoFlight::kAirplaneName)->transform().position() - centre;
    return std::atan2(at.x, at.z);
  };
  const float left_at = around();
  const double left_time = engine().unscaled_time();
  const float speed = glm::length(plane->get_component<Rigidbody>()->velocity());
  click("FreeFlightButton");
  ASSERT_TRUE(run_until_scene("Chooser"));
  seconds(3.0);
  click("BackButton");
  ASSERT_TRUE(run_until_scene("Menu"));
  game->step_frames(1);
  const float expected = float(engine().unscaled_time() - left_time) * speed / radius;
  const float went = std::remainder(around() - left_at, 6.2831853f);
  EXPECT_NEAR(went, std::remainder(expected, 6.2831853f), 0.3f);
}

// The bar's value text as the chooser shows it.
std::string bar_value(Engine& e, const std::string& bar) {
  GameObject* o = e.find(bar);
  const FigureBar* f = o ? o->get_component<FigureBar>() : nullptr;
  GameObject* v = f ? f->value.get() : nullptr;
  return v ? v->get_component<Text>()->get_text() : "<none>";
}

TEST_F(GuideTest, TheChooserShowsEachAirplaneTurningWithItsFiguresAndTheLastFlownFirst) {
  start(1, false);
  click("FreeFlightButton");
  ASSERT_TRUE(run_until_scene("Chooser"));
  seconds(1.0);
  const vec2 screen = engine().service<Input>().screen_size();
  const char* const planes[] = {"Trainer", "Sport", "Racer"};
  for (const char* name : planes) {
    SCOPED_TRACE(name);
    GameObject* area = engine().find(std::string(name) + "ModelArea");
    ASSERT_TRUE(area);
    GameObject* model = area->get_component<AirplaneModel>()->model();
    ASSERT_TRUE(model && model->active_in_hierarchy());
    std::set<std::string> types;
    component_types(*model, types);
    EXPECT_EQ(types, std::set<std::string>{"Primitive"});
    // The model's middle is seen in the middle of its rectangle, and it turns.
    const Camera* cam = Camera::enabled_cameras().back();
    const mat4 clip = projection_matrix(cam->fieldOfView, screen.x / screen.y, cam->nearClip, cam->farClip) *
                      view_matrix(cam->object().transform().position(), cam->object().transform().rotation());
    const glm::vec4 c = clip * glm::vec4(model->transform().position(), 1.0f);
    const std::optional<UiRect> r = screen_rect(*area);
    ASSERT_TRUE(r);
    const vec2 seen = (vec2(c.x, c.y) / c.w + vec2(1.0f)) * 0.5f * screen;
    EXPECT_TRUE(r->contains(seen)) << seen.x << "," << seen.y;
    const quat was = model->transform().rotation();
    seconds(0.5);
    EXPECT_LT(std::abs(glm::dot(was, model->transform().rotation())), 0.9999f) << "it turns";
  }
  // Figures from the content: the Racer is the fastest and climbs best, the Trainer turns best.
  EXPECT_EQ(bar_value(engine(), "TrainerFigureTurnRate"), "12 °/s");
  EXPECT_EQ(bar_value(engine(), "SportFigureTurnRate"), "10 °/s");
  EXPECT_EQ(bar_value(engine(), "RacerFigureTurnRate"), "8 °/s");
  const auto figure = [&](const std::string& bar) { return engine().find(bar)->get_component<FigureBar>()->shown(); };
  EXPECT_GT(figure("RacerFigureTopSpeed"), figure("SportFigureTopSpeed"));
  EXPECT_GT(figure("SportFigureTopSpeed"), figure("TrainerFigureTopSpeed"));
  EXPECT_GT(figure("RacerFigureClimb"), figure("TrainerFigureClimb"));
  const RectTransform& fill =
      *engine().find("RacerFigureTopSpeed")->get_component<FigureBar>()->fill->get_component<RectTransform>();
  EXPECT_NEAR(fill.anchorMax.x, figure("RacerFigureTopSpeed") / 9.0f, 1e-4f);
  EXPECT_EQ(text_of("TrainerFigureClimb"), "Climb");

  // A new player: the first airplane is marked, without "Last flown".
  EXPECT_TRUE(shown("TrainerMark"));
  EXPECT_FALSE(shown("TrainerLastFlown"));
  EXPECT_FALSE(shown("SportMark"));
  EXPECT_FALSE(shown("RacerMark"));

  // A free flight in the Sport is remembered; a mission in the Trainer is not.
  click("Sport");
  ASSERT_TRUE(run_until_scene("Flight"));
  EXPECT_EQ(prefs().get_string(RememberAirplane::kKey, ""), "Sport");
  start(1, false);
  click("PlayMissionButton");
  ASSERT_TRUE(run_until_scene("Flight"));
  seconds(1.0);
  EXPECT_EQ(prefs().get_string(RememberAirplane::kKey, ""), "Sport");

  start(1, false);
  click("IndonesianButton");
  click("FreeFlightButton");
  ASSERT_TRUE(run_until_scene("Chooser"));
  game->step_frames(2);
  EXPECT_TRUE(shown("SportMark"));
  EXPECT_EQ(text_of("SportLastFlown"), "Terakhir diterbangkan");
  EXPECT_FALSE(shown("TrainerMark"));
  EXPECT_EQ(text_of("TrainerFigureClimb"), "Menanjak");

  // An airplane the game no longer has marks the first one again.
  prefs().set_string(RememberAirplane::kKey, "Glider");
  start(1, false);
  click("FreeFlightButton");
  ASSERT_TRUE(run_until_scene("Chooser"));
  game->step_frames(1);
  EXPECT_TRUE(shown("TrainerMark"));
  EXPECT_FALSE(shown("TrainerLastFlown"));
}

// The chooser's figures are what the flight model does: each airplane, on a real physics body
// with its content's RCToy and Rigidbody, flown straight at full throttle, settles at the top
// speed and climb worked out from its parameters, and turns at its turn rate.
TEST_F(GuideTest, AnAirplaneFliesAtTheFiguresTheChooserShows) {
  start(1, false);
  for (const char* name : {"Trainer", "Sport", "Racer"}) {
    SCOPED_TRACE(name);
    const Prototype* p = engine().resources().find(std::string("Airplanes/") + name);
    ASSERT_TRUE(p);
    RCToy model;
    read_fields(*root_component(*p, "RCToy"), model);
    GameObject& o = engine().create_object(std::string("Test") + name);
    o.transform().local_position = vec3(0.0f, 500.0f, 0.0f);
    Rigidbody& body = o.add_component<Rigidbody>();
    read_fields(*root_component(*p, "Rigidbody"), body);
    engine().run_safe_point();
    const FlightFigures expected = flight_figures(model, body.drag);
    FlightControls full;
    full.target = 1.01f;
    vec3 sum(0.0f);
    constexpr int kSteps = 2000, kMeasured = 500;
    for (int i = 0; i < kSteps; ++i) {
      model.fly(body, full, Engine::kFixedStep);
      engine().service<PhysicsWorld>().step(Engine::kFixedStep);
      if (i >= kSteps - kMeasured) sum += body.velocity();
    }
    const vec3 mean = sum / float(kMeasured);
    EXPECT_NEAR(glm::length(mean), expected.top_speed, 0.02f * expected.top_speed);
    EXPECT_NEAR(mean.y, expected.climb, 0.05f * std::abs(expected.climb));
    // Full rudder for one second turns the heading by the turn rate.
    FlightControls turn = full;
    turn.throttle_h = 1.0f;
    const vec3 f0 = forward_of(body.rotation());
    for (int i = 0; i < 50; ++i) {
      model.fly(body, turn, Engine::kFixedStep);
      engine().service<PhysicsWorld>().step(Engine::kFixedStep);
    }
    const vec3 f1 = forward_of(body.rotation());
    const float turned = glm::degrees(std::atan2(f1.x, f1.z) - std::atan2(f0.x, f0.z));
    EXPECT_NEAR(turned, expected.turn_rate, 0.3f);
    engine().destroy(o);
  }
}

}  // namespace
}  // namespace rc::test
