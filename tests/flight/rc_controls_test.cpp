// The on-screen stick and throttle, driven through real pointer events on the flight HUD
// template: the finger-to-value formula, the knob, the release rules and the axis fallback.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/components/component_list.hpp"
#include "flight/flight_components.hpp"
#include "flight/rc_joystick.hpp"
#include "flight/rc_throttle.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_components.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {
namespace {

constexpr float kEps = 1e-5f;
// Each part of a unit vector pointing at a corner, about 0.7071.
const float kHalfDiagonal = 1.0f / std::sqrt(2.0f);

// Tests feed pointer events, axes and keys into the fixture's own Input and read the controls
// through their static instances.
class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() {
    log.set_console(false);
    // The HUD carries the whole game's components beside the controls.
    register_all_components(registry);
    input.set_screen_size({1200, 600});  // scale 1.25 with 100 px bars: the formulas work in reference units
    // The engine gets the fixture's Input before UiEvents is installed, so pointer events sent by
    // a test are the ones the UI reads.
    engine.set_service<Input>(&input);
    ui = UiEvents::install(engine);
  }

  // Loads the HUD the flight scene uses.
  void load_hud(const std::string& text) {
    // A HUD that cannot be parsed ends the load with its first error as the message.
    std::vector<std::string> errors;
    hud = parse_prototype(text, "Flight/HUD.json", "Flight/HUD", false, registry, resources, errors);
    ASSERT_TRUE(hud) << (errors.empty() ? "" : errors.front());
    engine.instantiate(*hud);
    engine.run_safe_point();
  }
  // Reads the shipped file, so a change to the real layout is tested as well.
  void load_hud() {
    std::ifstream f(std::string(RC_SOURCE_DIR) + "/content/resources/Flight/HUD.json");
    std::stringstream ss;
    ss << f.rdbuf();
    load_hud(ss.str());
  }

  // uv runs from (0, 0) at the lower left to (1, 1) at the upper right of the control; values
  // beyond that give points outside it.
  vec2 at(const char* control, vec2 uv) { return *rect_point_to_screen(*engine.find(control), uv); }
  // Pointer events are handled during a frame, so each is followed by one before its effect is
  // read.
  void touch(int finger, PointerPhase phase, vec2 screen) {
    input.pointer(finger, phase, screen);
    engine.frame(0.02);
  }
  static vec2 knob(const RectTransform* k) { return k->anchored_position(); }

  ComponentRegistry registry;
  Resources resources;
  Log log;
  Random random{1};
  Input input;
  // Declared after the registry, resources, log and random source it is built from, and before ui,
  // which is therefore destroyed first.
  Engine engine{registry, resources, log, random};
  std::unique_ptr<UiEvents> ui;
  std::unique_ptr<Prototype> hud;
};

// The control's vertical value is held in z. y is unused and has to be exactly 0.
void expect_vec(vec3 v, vec3 want) {
  EXPECT_NEAR(v.x, want.x, kEps);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_NEAR(v.z, want.z, kEps);
}

TEST_F(ControlsTest, ActivationTakesTheSlotsAndFindsTheKnobs) {
  load_hud();
  // An ASSERT, because both instances are dereferenced below.
  ASSERT_TRUE(RCJoystick::instance && RCThrottle::instance);
  RCJoystick& stick = *RCJoystick::instance;
  EXPECT_EQ(&stick.object(), engine.find("StickControl"));
  // The knob is the control's first child, while the background is the control itself.
  EXPECT_EQ(&stick.theJoy->object(), stick.object().child(0));
  EXPECT_EQ(&stick.theJoyImage->object(), stick.object().child(0));
  EXPECT_EQ(&stick.theJoyBG->object(), &stick.object());
  EXPECT_EQ(&RCThrottle::instance->object(), engine.find("ThrottleControl"));
  EXPECT_EQ(RCThrottle::instance->Vertical(), 0.0f);
  // Mode 2: throttle on the left half of the screen, stick on the right.
  EXPECT_LT(at("ThrottleControl", {1, 1}).x, 600.0f);
  // The screen is 1200 pixels wide. The throttle's right edge must be left of 600 and the stick's
  // left edge right of it, so the pads cannot overlap.
  EXPECT_GT(at("StickControl", {0, 0}).x, 600.0f);
  // Part of the message a control logs when its image or knob is not there.
  EXPECT_FALSE(log.contains("needs"));
}

TEST_F(ControlsTest, StickValueAndKnobFollowTheFinger) {
  load_hud();
  RCJoystick& stick = *RCJoystick::instance;
  const vec2 size = stick.theJoyBG->get_component<RectTransform>()->rect_size();
  struct Case {
    const char* what;
    vec2 uv;
    vec3 value;
  };
  // The value is uv * 2 - 1, shortened to length 1 when it is longer. (0.75, 0.25) gives (0.5,
  // -0.5), which is short enough to stay; (-10, 3.5) gives (-21, 6), which becomes about (-0.96,
  // 0.27).
  const Case cases[] = {
      {"centre", {0.5f, 0.5f}, {0, 0, 0}},
      {"middle of the right edge", {1.0f, 0.5f}, {1, 0, 0}},
      {"upper-right corner", {1.0f, 1.0f}, {kHalfDiagonal, 0, kHalfDiagonal}},
      {"inside, lower right", {0.75f, 0.25f}, {0.5f, 0, -0.5f}},
      {"far outside, up and left", {-10.0f, 0.5f + 3.0f}, glm::normalize(vec3(-21, 0, 6))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Pressing at the centre first means the value under test comes from the Move, even when the
    // finger ends far outside the control.
    touch(1, PointerPhase::Down, at("StickControl", {0.5f, 0.5f}));
    touch(1, PointerPhase::Move, at("StickControl", c.uv));
    expect_vec(stick.inputVector, c.value);
    EXPECT_LE(glm::length(stick.inputVector), 1.0f + kEps);
    // The knob's offset is the value times half the control's size, so at full deflection its
    // centre lies on the edge.
    EXPECT_NEAR(knob(stick.theJoy.get()).x, c.value.x * size.x * 0.5f, 1e-3f);
    EXPECT_NEAR(knob(stick.theJoy.get()).y, c.value.z * size.y * 0.5f, 1e-3f);
    touch(1, PointerPhase::Up, at("StickControl", c.uv));
    expect_vec(stick.inputVector, {0, 0, 0});
    EXPECT_EQ(knob(stick.theJoy.get()), vec2(0.0f));
  }
  // The corner's knob sits at (w / (2 sqrt 2), h / (2 sqrt 2)).
  touch(1, PointerPhase::Down, at("StickControl", {1, 1}));
  // Here the press alone, without a Move, has already placed the knob.
  EXPECT_NEAR(knob(stick.theJoy.get()).x, size.x / (2 * std::sqrt(2.0f)), 1e-3f);
  EXPECT_NEAR(knob(stick.theJoy.get()).y, size.y / (2 * std::sqrt(2.0f)), 1e-3f);
}

TEST_F(ControlsTest, AStickAtItsCentreFallsBackToTheAxes) {
  load_hud();
  RCJoystick& stick = *RCJoystick::instance;
  input.set_axis("Horizontal", -0.4f);
  input.set_axis("Vertical", 0.7f);
  // A finger resting on the exact centre gives 0, which is treated like no touch, so the axes show
  // through.
  touch(1, PointerPhase::Down, at("StickControl", {0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(stick.Horizontal(), -0.4f);
  EXPECT_FLOAT_EQ(stick.Vertical(), 0.7f);
  touch(1, PointerPhase::Move, at("StickControl", {1.0f, 0.5f}));
  EXPECT_FLOAT_EQ(stick.Horizontal(), 1.0f);
  EXPECT_FLOAT_EQ(stick.Vertical(), 0.7f);  // only the exactly-zero part falls back
}

TEST_F(ControlsTest, ReleasedThrottleKeepsItsVerticalAndCentresItsHorizontal) {
  load_hud();
  RCThrottle& thr = *RCThrottle::instance;
  const float half_h = thr.theJoyBG->get_component<RectTransform>()->rect_size().y * 0.5f;
  touch(1, PointerPhase::Down, at("ThrottleControl", {0.5f, 0.8f}));
  touch(1, PointerPhase::Move, at("ThrottleControl", {0.8f, 0.8f}));
  // 0.8 * 2 - 1 = 0.6 on both axes. The length is about 0.85, so nothing is shortened.
  expect_vec(thr.inputVector, {0.6f, 0, 0.6f});
  EXPECT_NEAR(thr.Horizontal(), 0.6f, kEps);
  EXPECT_NEAR(thr.throttleVectorY, 0.6f, kEps);
  // throttleValue is the knob's height in layout units, whereas throttleVectorY is the plain value
  // from -1 to 1.
  EXPECT_NEAR(thr.throttleValue, 0.6f * half_h, 1e-3f);

  touch(1, PointerPhase::Up, at("ThrottleControl", {0.8f, 0.8f}));
  expect_vec(thr.inputVector, {0, 0, 0.6f});
  // Vertical maps the range -1 to 1 onto 0.01 to 1.01: (0.6 + 1) / 2 + 0.01 = 0.81.
  EXPECT_NEAR(thr.Vertical(), 0.81f, kEps);
  EXPECT_EQ(thr.Horizontal(), 0.0f);
  EXPECT_EQ(knob(thr.theJoy.get()).x, 0.0f);
  // The knob stays at the held height, so it keeps showing the throttle that is still in force.
  EXPECT_NEAR(knob(thr.theJoy.get()).y, 0.6f * half_h, 1e-3f);

  // Held exactly on the vertical middle the throttle reads 0, as untouched, not 0.51.
  touch(1, PointerPhase::Down, at("ThrottleControl", {0.5f, 0.5f}));
  EXPECT_EQ(thr.inputVector.z, 0.0f);
  EXPECT_EQ(thr.Vertical(), 0.0f);
  touch(1, PointerPhase::Move, at("ThrottleControl", {0.5f, 0.0f}));
  // The bottom edge gives (-1 + 1) / 2 + 0.01 = 0.01, so a throttle pulled fully down still
  // differs from an untouched one.
  EXPECT_NEAR(thr.Vertical(), 0.01f, kEps);
}

TEST_F(ControlsTest, TwoFingersHoldStickAndThrottleTogether) {
  load_hud();
  RCJoystick& stick = *RCJoystick::instance;
  RCThrottle& thr = *RCThrottle::instance;
  // Both presses are queued before a single frame, so the two controls have to tell the fingers
  // apart within it.
  input.pointer(1, PointerPhase::Down, at("ThrottleControl", {0.5f, 1.0f}));
  input.pointer(2, PointerPhase::Down, at("StickControl", {0.0f, 0.5f}));
  engine.frame(0.02);
  expect_vec(thr.inputVector, {0, 0, 1});
  expect_vec(stick.inputVector, {-1, 0, 0});

  // The stick's finger wanders over the throttle: the stick keeps it.
  touch(2, PointerPhase::Move, at("ThrottleControl", {0.5f, 0.5f}));
  expect_vec(thr.inputVector, {0, 0, 1});
  // The finger is now far to the left of the stick, so the shortened value points almost straight
  // left.
  EXPECT_LT(stick.inputVector.x, -0.99f);
  // The release counts for the stick although it happens over the throttle, whose value stays at
  // the top.
  touch(2, PointerPhase::Up, at("ThrottleControl", {0.5f, 0.5f}));
  expect_vec(stick.inputVector, {0, 0, 0});
  EXPECT_NEAR(thr.Vertical(), 1.01f, kEps);
}

TEST_F(ControlsTest, TheHorizontalAxisDrivesBothIdleControls) {
  load_hud();
  input.set_key(Key::Right, true);
  // No frame is run after the key changes: the axis is read at the moment Horizontal is called.
  EXPECT_EQ(RCJoystick::instance->Horizontal(), 1.0f);
  EXPECT_EQ(RCThrottle::instance->Horizontal(), 1.0f);
  input.set_key(Key::W, true);
  EXPECT_EQ(RCJoystick::instance->Vertical(), 1.0f);
  EXPECT_EQ(RCThrottle::instance->Vertical(), 0.0f);  // no axis fallback for the throttle
}

TEST_F(ControlsTest, APointThatCannotBeConvertedLeavesTheControlAlone) {
  load_hud();
  RCJoystick& stick = *RCJoystick::instance;
  // Worked out while the screen still has a size, because the conversion depends on it.
  const vec2 edge = at("StickControl", {1.0f, 0.5f});
  touch(1, PointerPhase::Down, edge);
  input.set_screen_size({0, 0});
  // This drag aims at the centre, which would give 0. The value staying at (1, 0, 0) shows that it
  // was ignored.
  stick.OnDrag({1, at("StickControl", {0.5f, 0.5f}), nullptr});
  expect_vec(stick.inputVector, {1, 0, 0});
}

TEST_F(ControlsTest, AControlWithoutAKnobIsReportedAndSurvivesPresses) {
  // The object has the image and rectangle a stick needs but no child to serve as its knob.
  load_hud(R"({"object": {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Bare", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "RCJoystick"}]}]}})");
  EXPECT_TRUE(
      log.contains("RCJoystick on Bare needs an Image and a RectTransform, and a first child with a RectTransform"));
  // The press and the release both reach the control, which has no knob to move, and the value
  // must end at zero.
  touch(1, PointerPhase::Down, at("Bare", {1.0f, 0.5f}));
  touch(1, PointerPhase::Up, at("Bare", {1.0f, 0.5f}));
  EXPECT_EQ(RCJoystick::instance->inputVector, vec3(0.0f));
}

}  // namespace
}  // namespace rc
