// The flight cameras: the chase camera's glide and its wait for the airplane, the look-around
// drag and its exact restore, the cockpit toggle, facing, and the camera rig content wired
// through real pointer events.
#include "platform/render/camera.hpp"

#include <fstream>
#include <sstream>

#include "app/components/component_list.hpp"
#include "flight/airplane_ui.hpp"
#include "flight/camera_cycle.hpp"
#include "flight/camera_touchpad.hpp"
#include "flight/face_towards.hpp"
#include "flight/ground_view_camera.hpp"
#include "flight/player_camera.hpp"
#include "flight/rc_joystick.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_layout.hpp"
#include "tests/platform/engine/engine_fixture.hpp"

namespace rc::test {
namespace {

constexpr float kEps = 1e-4f;

void expect_near(vec3 v, vec3 want, float eps = kEps) {
  EXPECT_NEAR(v.x, want.x, eps);
  EXPECT_NEAR(v.y, want.y, eps);
  EXPECT_NEAR(v.z, want.z, eps);
}

// Degrees the pivot turned about its own up axis from `from` to `to`.
float yaw_between(quat from, quat to) {
  const vec3 f = glm::inverse(from) * (to * vec3(0, 0, 1));
  return glm::degrees(std::atan2(f.x, f.z));
}

class CameraTest : public EngineTest {
 protected:
  CameraTest() {
    register_all_components(registry);
    engine().set_service<Input>(&input);
  }

  void load(const std::string& json) {
    add_scene("S", json);
    ASSERT_TRUE(engine().load_scene_now("S"));
    engine().run_safe_point();
  }
  // Runs frames of one physics step each until the camera has found its targets.
  void until_started(const PlayerCamera& cam) {
    for (int i = 0; i < 100 && !cam.camStarted; ++i) engine().frame(0.02);
    ASSERT_TRUE(cam.camStarted);
  }
  PlayerCamera& camera(const char* name = "OutsideCamera") {
    return *engine().find(name)->get_component<PlayerCamera>();
  }
  Transform& at(const char* name) { return engine().find(name)->transform(); }

  Input input;
};

// An airplane stand-in with the camera points, turned, banked and away from the origin.
const char* kAirplane = R"({"name": "Airplane", "position": [10, 2, 30], "rotation": [0, 40, 35], "children": [
    {"name": "PlayerCamParent", "rotation": [10, 25, 0], "children": [
      {"name": "PlayerCamPoint", "position": [0, 2, -8]}]},
    {"name": "PlayerCamLookTarget", "position": [0, 0, 3]},
    {"name": "CockpitCamPoint", "position": [0, 0.5, 0.4]},
    {"name": "CockpitLookTarget", "position": [0, 0.5, 10]}]})";

TEST_F(CameraTest, ChaseCameraGlidesBySpeedTimesStepAndLooksWithoutRolling) {
  struct Case {
    float sSpeed;
    float fraction;  // of the remaining distance covered per 0.02 s step
  };
  for (const Case c : {Case{10, 0.2f}, Case{50, 1.0f}, Case{400, 1.0f}, Case{-5, 0.0f}}) {
    SCOPED_TRACE(c.sSpeed);
    load(std::string(R"({"objects": [{"name": "OutsideCamera", "position": [-20, 0, 0], "components": [
        {"type": "PlayerCamera", "sSpeed": )") +
         std::to_string(c.sSpeed) + R"(, "dist": [0, 3, 0]}]}, )" + kAirplane + "]}");
    PlayerCamera& cam = camera();
    until_started(cam);
    ASSERT_TRUE(cam.cameraTarget && cam.lookTarget);
    EXPECT_EQ(&cam.cameraTarget->transform(), &at("PlayerCamPoint"));
    EXPECT_EQ(&cam.lookTarget->transform(), &at("PlayerCamLookTarget"));
    for (int step = 0; step < 2; ++step) {
      const vec3 before = at("OutsideCamera").position();
      const vec3 goal = at("PlayerCamPoint").position() + vec3(0, 3, 0);  // dist is not turned with the airplane
      engine().frame(0.02);
      expect_near(at("OutsideCamera").position(), before + (goal - before) * c.fraction);
    }
    if (c.fraction > 0) {
      const Transform& t = at("OutsideCamera");
      expect_near(t.forward(), glm::normalize(at("PlayerCamLookTarget").position() - t.position()));
      EXPECT_NEAR(t.right().y, 0.0f, kEps);  // no roll
      EXPECT_GT(t.up().y, 0.0f);
    }
  }
}

TEST_F(CameraTest, ChaseCameraGlidesTheSameWhateverTheFrameLength) {
  // 0.2 s of frames of each kind: ten physics steps, a fifth of the way each.
  const std::vector<std::vector<double>> frames = {
      {0.02}, {0.005}, {0.05}, {0.013, 0.031, 0.007, 0.049, 0.002, 0.018, 0.03, 0.05}};
  for (const auto& lengths : frames) {
    SCOPED_TRACE("first frame " + std::to_string(lengths.front()) + " s of " + std::to_string(lengths.size()));
    load(std::string(R"({"objects": [{"name": "OutsideCamera", "components": [{"type": "PlayerCamera"}]}, )") +
         kAirplane + "]}");
    until_started(camera());
    Transform& cam = at("OutsideCamera");
    const vec3 goal = at("PlayerCamPoint").position();
    const vec3 from = goal + vec3(30, -10, 20);
    cam.set_position(from);
    const double end = engine().time() + 0.2 - 1e-9;
    for (std::size_t i = 0; engine().time() < end; ++i) engine().frame(lengths[i % lengths.size()]);
    expect_near(cam.position(), goal + (from - goal) * std::pow(0.8f, 10.0f), 1e-3f);
    expect_near(cam.forward(), glm::normalize(at("PlayerCamLookTarget").position() - cam.position()));
  }
}

TEST_F(CameraTest, ChaseCameraMovesOnlyOnPhysicsSteps) {
  load(std::string(R"({"objects": [{"name": "OutsideCamera", "components": [{"type": "PlayerCamera"}]}, )") +
       kAirplane + "]}");
  PlayerCamera& cam = camera();
  until_started(cam);
  const vec3 before = at("OutsideCamera").position();
  engine().frame(0.01);  // half a step: no physics step runs
  EXPECT_EQ(at("OutsideCamera").position(), before);
  engine().frame(0.01);
  EXPECT_NE(at("OutsideCamera").position(), before);
}

TEST_F(CameraTest, ChaseCameraWaitsForTheCamPointAndStartsWithinHalfASecond) {
  load(R"({"objects": [{"name": "OutsideCamera", "position": [1, 2, 3], "components": [{"type": "PlayerCamera"}]},
                       {"name": "PlayerCamLookTarget", "position": [0, 0, 50]}]})");
  PlayerCamera& cam = camera();
  for (int i = 0; i < 170; ++i) {  // 3.4 s: the appearance falls between two searches
    engine().frame(0.02);
    EXPECT_LE(cam.routine_count(), 1u);  // one search at a time, never piling up
  }
  EXPECT_FALSE(cam.camStarted);
  EXPECT_EQ(at("OutsideCamera").position(), vec3(1, 2, 3));

  engine().create_object("PlayerCamPoint").transform().local_position = vec3(11, 2, 3);
  const double appeared = engine().time();
  while (!cam.camStarted && engine().time() < appeared + 2.0) engine().frame(0.02);
  ASSERT_TRUE(cam.camStarted);
  EXPECT_LE(engine().time() - appeared, 0.5 + 1e-6);
  EXPECT_EQ(cam.routine_count(), 0u);  // it never searches again
  engine().frame(0.02);
  expect_near(at("OutsideCamera").position(), vec3(3, 2, 3));
}

// Switching the camera off ends its search with its routines; switched on again it searches
// on, instead of staying frozen for the rest of the flight.
TEST_F(CameraTest, ChaseCameraSwitchedOffDuringItsSearchSearchesAgainWhenSwitchedOn) {
  load(R"({"objects": [{"name": "OutsideCamera", "components": [{"type": "PlayerCamera"}]}]})");
  PlayerCamera& cam = camera();
  GameObject* outside = engine().find("OutsideCamera");
  engine().frame(0.2);
  outside->set_active(false);
  EXPECT_EQ(cam.routine_count(), 0u);
  engine().create_object("PlayerCamPoint");
  engine().create_object("PlayerCamLookTarget").transform().local_position = vec3(0, 0, 5);
  for (int i = 0; i < 50; ++i) engine().frame(0.02);
  EXPECT_FALSE(cam.camStarted);

  outside->set_active(true);
  EXPECT_EQ(cam.routine_count(), 1u);
  for (int i = 0; i < 25; ++i) engine().frame(0.02);
  EXPECT_TRUE(cam.camStarted);
}

TEST_F(CameraTest, TouchpadDragTurnsThePivotFiveDegreesPerHundredPixelsAndRestoresExactly) {
  load(std::string(R"({"objects": [{"name": "Pad", "components": [{"type": "CameraTouchpad"}]}, )") + kAirplane + "]}");
  ASSERT_TRUE(CameraTouchpad::instance);
  CameraTouchpad& pad = *CameraTouchpad::instance;
  EXPECT_EQ(pad.PlayerCamParent.get(), engine().find("PlayerCamParent"));
  Transform& pivot = at("PlayerCamParent");
  const quat start = pivot.local_rotation;
  const vec3 start_up = pivot.up();

  input.pointer(1, PointerPhase::Down, {300, 200});
  pad.ActivateTouchpad();
  engine().frame(0.02);
  EXPECT_EQ(pivot.local_rotation, start);  // a press never turns the view
  for (int i = 1; i <= 4; ++i) {
    input.pointer(1, PointerPhase::Move, {300.0f + 25.0f * float(i), 200});
    engine().frame(0.02);
  }
  EXPECT_NEAR(yaw_between(start, pivot.local_rotation), 5.0f, 1e-3f);
  expect_near(pivot.up(), start_up);  // about its own up axis

  const quat turned = pivot.local_rotation;
  input.pointer(1, PointerPhase::Move, {400, 380});  // straight up: no turn
  engine().frame(0.02);
  EXPECT_NEAR(yaw_between(turned, pivot.local_rotation), 0.0f, 1e-5f);

  pad.DeactivateTouchpad();
  input.pointer(1, PointerPhase::Up, {400, 380});
  EXPECT_EQ(pivot.local_rotation, start);  // exactly, at once
  input.pointer(0, PointerPhase::Move, {100, 100});
  engine().frame(0.02);
  EXPECT_EQ(pivot.local_rotation, start);  // idle: the pointer does nothing
}

TEST_F(CameraTest, TouchpadReadsTheMouseUnlessExactlyOneFingerIsDown) {
  load(std::string(R"({"objects": [{"name": "Pad", "components": [{"type": "CameraTouchpad"}]}, )") + kAirplane + "]}");
  CameraTouchpad& pad = *CameraTouchpad::instance;
  Transform& pivot = at("PlayerCamParent");
  const quat start = pivot.local_rotation;

  input.pointer(0, PointerPhase::Move, {100, 100});
  pad.ActivateTouchpad();
  input.pointer(0, PointerPhase::Move, {140, 100});
  engine().frame(0.02);
  EXPECT_NEAR(yaw_between(start, pivot.local_rotation), 2.0f, 1e-3f);
  pad.DeactivateTouchpad();

  // Two fingers: the mouse position counts, not either touch. A finger that does not drive it
  // turns nothing; the mouse, moved here by a real mouse, does.
  input.pointer(1, PointerPhase::Down, {500, 100});
  input.pointer(2, PointerPhase::Down, {600, 100});
  input.pointer(0, PointerPhase::Move, {100, 100});
  pad.ActivateTouchpad();
  input.pointer(2, PointerPhase::Move, {700, 100});
  engine().frame(0.02);
  EXPECT_EQ(pivot.local_rotation, start);
  input.pointer(0, PointerPhase::Move, {160, 100});
  engine().frame(0.02);
  EXPECT_NEAR(yaw_between(start, pivot.local_rotation), 3.0f, 1e-3f);
  pad.DeactivateTouchpad();
  EXPECT_EQ(pivot.local_rotation, start);
}

TEST_F(CameraTest, CockpitButtonTwiceReturnsToTheOutsideView) {
  load(R"({"objects": [
      {"name": "OutsideCamera"},
      {"name": "Rig"},
      {"name": "UI", "components": [{"type": "AirplaneUI", "cockpitCameraRig": {"ref": "Rig"}}]}]})");
  AirplaneUI& ui = *engine().find("UI")->get_component<AirplaneUI>();
  GameObject* outside = engine().find("OutsideCamera");
  GameObject* rig = ui.cockpitCameraRig.get();
  EXPECT_EQ(ui.outsideCam.get(), outside);
  EXPECT_FALSE(rig->active_self());  // the view starts outside
  EXPECT_TRUE(outside->active_self());

  ui.ToggleCockpitCam();
  EXPECT_TRUE(ui.cockpitCamActive);
  EXPECT_TRUE(rig->active_self());
  EXPECT_FALSE(outside->active_self());

  ui.ToggleCockpitCam();
  EXPECT_FALSE(ui.cockpitCamActive);
  EXPECT_FALSE(rig->active_self());
  EXPECT_TRUE(outside->active_self());
}

TEST_F(CameraTest, FaceTowardsTurnsUprightToItsTargetAfterEveryFrame) {
  // The target is banked and pitched: its own up must not tilt the sign.
  load(R"({"objects": [{"name": "Sign", "position": [0, 1, 0], "components": [{"type": "FaceTowards"}]},
                       {"name": "PlayerFoot", "position": [5, 1, 5], "rotation": [20, 0, 35]}]})");
  Transform& sign = at("Sign");
  engine().frame(0.02);
  expect_near(sign.forward(), glm::normalize(vec3(1, 0, 1)));
  at("PlayerFoot").local_position = vec3(-3, 4, 0);
  engine().frame(0.02);
  expect_near(sign.forward(), glm::normalize(vec3(-3, 3, 0)));
  EXPECT_NEAR(sign.right().y, 0.0f, kEps);
}

// The shipped camera rig: the look-around pad and the cockpit button through real pointer
// events, and both cameras following the airplane.
class CameraContentTest : public CameraTest {
 protected:
  CameraContentTest() { ui = UiEvents::install(engine()); }
  ~CameraContentTest() override { ui->uninstall(); }

  void add_content_template(const std::string& path) {
    std::ifstream f(std::string(RC_SOURCE_DIR) + "/content/resources/" + path + ".json");
    std::stringstream ss;
    ss << f.rdbuf();
    add_template(path, ss.str());
  }
  void load_rig() {
    add_content_template("Flight/Cameras");
    load(std::string(R"({"objects": [)") + kAirplane + R"(, {"template": "Flight/Cameras"}]})");
  }
  // The rig under the flight controls, as the flight scene stacks them.
  void load_rig_and_controls() {
    add_content_template("Flight/Cameras");
    add_content_template("Flight/HUD");
    load(std::string(R"({"objects": [)") + kAirplane +
         R"(, {"template": "Flight/Cameras"}, {"template": "Flight/HUD"}]})");
  }
  void touch(PointerPhase phase, vec2 p, int finger = 1) {
    input.pointer(finger, phase, p);
    engine().frame(0.02);
  }

  std::unique_ptr<UiEvents> ui;
};

TEST_F(CameraContentTest, LookAroundPadAndCockpitButtonAreWired) {
  load_rig();
  EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
  Transform& pivot = at("PlayerCamParent");
  const quat start = pivot.local_rotation;

  const vec2 middle = *rect_point_to_screen(*engine().find("LookAroundPad"), {0.5f, 0.5f});
  touch(PointerPhase::Down, middle);
  touch(PointerPhase::Move, middle + vec2(100, 0));
  EXPECT_NEAR(yaw_between(start, pivot.local_rotation), 5.0f, 1e-3f);
  touch(PointerPhase::Up, middle + vec2(100, 0));
  EXPECT_EQ(pivot.local_rotation, start);

  PlayerCamera& outside = camera("OutsideCamera");
  until_started(outside);
  for (int i = 0; i < 100; ++i) engine().frame(0.02);
  expect_near(at("OutsideCamera").position(), at("PlayerCamPoint").position(), 1e-3f);

  const vec2 button = *rect_point_to_screen(*engine().find("CockpitButton"), {0.5f, 0.5f});
  touch(PointerPhase::Down, button);
  touch(PointerPhase::Up, button);
  EXPECT_FALSE(engine().find("OutsideCamera"));
  ASSERT_TRUE(engine().find("CockpitCameraRig"));
  EXPECT_EQ(pivot.local_rotation, start);  // a press on the button is not a look-around
  // The mount has followed the cockpit all along, so the view is in place at once.
  const Transform& cockpit = at("CockpitCameraRig");
  expect_near(cockpit.position(), at("CockpitCamPoint").position());
  expect_near(cockpit.forward(), at("Airplane").forward());

  // Then the view from the ground, then the chase camera again.
  touch(PointerPhase::Down, button);
  touch(PointerPhase::Up, button);
  EXPECT_FALSE(engine().find("OutsideCamera"));
  EXPECT_FALSE(engine().find("CockpitCameraRig"));
  EXPECT_TRUE(engine().find("GroundCamera"));
  touch(PointerPhase::Down, button);
  touch(PointerPhase::Up, button);
  EXPECT_TRUE(engine().find("OutsideCamera"));
  EXPECT_FALSE(engine().find("CockpitCameraRig"));
  EXPECT_FALSE(engine().find("GroundCamera"));
}

TEST_F(CameraContentTest, TheGroundViewStandsAtThePilotAndZoomsWithDistance) {
  add_content_template("Flight/Cameras");
  load(std::string(R"({"objects": [{"name": "PlayerFoot", "position": [-12, 0, -166]}, )") + kAirplane +
       R"(, {"template": "Flight/Cameras"}]})");
  engine().find("CameraControls")->get_component<CameraCycle>()->ShowGroundView();
  const Camera& camera = *engine().find("GroundCamera")->get_component<Camera>();
  float last_fov = 90.0f;
  // Near, the widest view; far, narrower in proportion; very far, the narrowest.
  for (const float z : {-160.0f, -100.0f, 0.0f, 400.0f, 4000.0f}) {
    SCOPED_TRACE(z);
    at("Airplane").local_position = vec3(-12, 20, z);
    engine().frame(0.02);
    const vec3 eye = at("GroundCamera").position();
    expect_near(eye, vec3(-12, 1.6f, -166));
    expect_near(at("GroundCamera").forward(), glm::normalize(at("PlayerCamLookTarget").position() - eye));
    EXPECT_LE(camera.fieldOfView, last_fov);
    last_fov = camera.fieldOfView;
  }
  EXPECT_FLOAT_EQ(camera.fieldOfView, 6.0f);
  // Within the limits the airplane keeps its share of the view's height.
  EXPECT_FLOAT_EQ(ground_view_fov(10.0f, 1.6f, 0.12f, 6.0f, 60.0f), 60.0f);
  const float fov = ground_view_fov(100.0f, 1.6f, 0.12f, 6.0f, 60.0f);
  EXPECT_NEAR(1.6f / (2.0f * 100.0f * std::tan(glm::radians(fov) / 2.0f)), 0.12f, 1e-5f);
}

// Two thumbs, in either order: one holds and works the stick, the other drags the look-around
// pad; the view turns with the pad's finger alone and never jumps when the other finger comes
// or goes.
TEST_F(CameraContentTest, LookAroundFollowsThePadFingerWhileAnotherHoldsTheStick) {
  load_rig_and_controls();
  EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
  Transform& pivot = at("PlayerCamParent");
  const quat start = pivot.local_rotation;
  RCJoystick& stick = *RCJoystick::instance;
  const vec2 stick_at = *rect_point_to_screen(*engine().find("StickControl"), {0.5f, 0.5f});
  const vec2 pad_at = *rect_point_to_screen(*engine().find("LookAroundPad"), {0.5f, 0.5f});
  ASSERT_EQ(ui->holder(9), nullptr);
  constexpr int kStick = 1, kPad = 2;

  for (const bool stick_first : {true, false}) {
    SCOPED_TRACE(stick_first ? "stick first" : "pad first");
    const int first = stick_first ? kStick : kPad;
    const int second = stick_first ? kPad : kStick;
    touch(PointerPhase::Down, first == kStick ? stick_at : pad_at, first);
    touch(PointerPhase::Down, second == kStick ? stick_at : pad_at, second);
    EXPECT_EQ(ui->holder(kStick), engine().find("StickControl"));
    EXPECT_EQ(ui->holder(kPad), engine().find("LookAroundPad"));
    EXPECT_EQ(pivot.local_rotation, start);  // pressing never turns the view
    // Both thumbs move every frame; the stick's thumb sweeps far to the side and back.
    for (int i = 1; i <= 10; ++i) {
      input.pointer(kStick, PointerPhase::Move, stick_at + vec2(i % 2 ? 60.0f : -60.0f, 20.0f * float(i % 3)));
      touch(PointerPhase::Move, pad_at + vec2(10.0f * float(i), 0), kPad);
      EXPECT_NEAR(yaw_between(start, pivot.local_rotation), float(i) * 0.5f, 1e-3f) << "frame " << i;
    }
    EXPECT_NE(stick.inputVector, vec3(0.0f));  // the stick followed its own thumb all along
    // Lifting the stick's thumb leaves the view where the pad's finger put it.
    touch(PointerPhase::Up, stick_at, kStick);
    touch(PointerPhase::Move, pad_at + vec2(120, 0), kPad);
    EXPECT_NEAR(yaw_between(start, pivot.local_rotation), 6.0f, 1e-3f);
    touch(PointerPhase::Up, pad_at + vec2(120, 0), kPad);
    EXPECT_EQ(pivot.local_rotation, start);
  }
}

}  // namespace
}  // namespace rc::test
