// The player's settings as a flight and the sound output feel them: transmitter mode 1 and the
// left-handed layout fly the same course as mode 2 when the fingers swap, bit for bit; expo
// bends the stick's values; turn assist yaws with the bank in flight only; volumes reach
// OpenAL; bad stored values fall back to the defaults with a log line.
#include "flight/player_settings.hpp"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/components/component_list.hpp"
#include "flight/rc_joystick.hpp"
#include "flight/rc_throttle.hpp"
#include "flight/rc_toy.hpp"
#include "guide/setting_row.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/content/content_loader.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefs/pref_store.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_events.hpp"
#include "platform/ui/ui_layout.hpp"

namespace rc {
namespace {

// What the fingers ask for during one stretch of the course, as mode 2 reads it; the fingers
// let go at its end (the throttle stays).
struct Stretch {
  // Each runs from -1 to 1, with 0 at the middle of the pad.
  float roll, pitch, yaw, throttle;
  // With 0 steps no finger touches at all, and the stretch is only the hands-off flight that
  // follows it.
  int steps;
};

// Values whose finger positions are exact in binary at 800 x 480, so both pads give the same
// floats wherever they sit.
const Stretch kCourse[] = {
    {0, 0, 0, 1, 350}, {0.5f, -0.25f, 0.25f, 0.75f, 100}, {-0.5f, 0.25f, -0.25f, 0.75f, 100},
    {0, 0, 0, 0, 0},   {0.25f, 0.5f, 0, 0.5f, 60},
};

// Each step adds one entry to each vector, so the same index means the same step in all three and
// in the trace of another flight.
struct Trace {
  std::vector<vec3> positions;
  std::vector<quat> rotations;
  std::vector<float> throttles;
};

// A test may call flight_scene several times; each call builds a new engine from the same registry
// and content.
class PlayerSettingsTest : public ::testing::Test {
 protected:
  // Content errors are kept instead of checked here, since an ASSERT cannot be used in a
  // constructor.
  PlayerSettingsTest() {
    log.set_console(false);
    register_all_components(registry);
    errors = load_content(RC_SOURCE_DIR "/content", registry, resources);
    // Set before any HUD is built; the pad positions and the 400 pixel middle line in the tests
    // depend on this size.
    input.set_screen_size({800, 480});
  }

  // The landscape, the free-flight layout, the real HUD and a Trainer on the first start point.
  void flight_scene(const std::vector<std::pair<PlayerSetting, int>>& settings, bool with_sound = false) {
    // The assignment below destroys the previous engine, so its audio device has to be closed
    // first.
    audio.reset();
    engine = std::make_unique<Engine>(registry, resources, log, random);
    engine->set_service<Input>(&input);
    PrefStore& prefs = engine->service<PrefStore>();
    // Stored before the HUD and the airplane are created, so that they come up with these settings
    // already in place.
    for (const auto& [s, v] : settings) prefs.set_int(PlayerSettings::info(s).key, v);
    if (with_sound) {
      audio = AudioDevice::open(*engine, AudioOutput::Mixed);
      ASSERT_TRUE(audio);
      audio->load_clips(RC_SOURCE_DIR "/content/sounds");
      // The stored volumes are handed to the device explicitly here, before the airplane and its
      // motor source are created.
      apply_volumes(*audio, PlayerSettings::load(prefs, &log));
    }
    ui = UiEvents::install(*engine);
    world = PhysicsWorld::install(*engine);
    engine->instantiate(*resources.find("Flight/Landscape"));
    engine->instantiate(*resources.find("Mission0"));
    engine->instantiate(*resources.find("Flight/HUD"));
    // The airplane is put on the start point before the safe point runs, so it never flies a step
    // from the template's own position.
    plane = engine->instantiate(*resources.find("Airplanes/Trainer"));
    const Transform& sp = engine->find_all_with_tag("RunwayStartpoint")[0]->transform();
    plane->transform().set_position(sp.position());
    plane->transform().set_rotation(sp.rotation());
    engine->run_safe_point();
  }

  // Turns a control value from -1 to 1 into a fraction of the control's rectangle and then into a
  // screen point: 0.5 becomes (0.5 + 1) * 0.5 = 0.75 of the width or height. The control must
  // exist and be convertible, as the result is dereferenced.
  vec2 at(const char* control, vec2 value) {
    return *rect_point_to_screen(*engine->find(control), (value + vec2(1.0f)) * 0.5f);
  }
  // Advances exactly one fixed step and records the airplane after it, so the traces of two
  // flights can be compared index by index.
  void step(Trace& trace) {
    engine->frame(Engine::kFixedStep);
    trace.positions.push_back(plane->transform().position());
    trace.rotations.push_back(plane->transform().rotation());
    trace.throttles.push_back(plane->get_component<RCToy>()->currentThrottle);
  }

  // Flies the course: the left-side finger on ThrottleControl, the other on StickControl, each
  // pad given the two values its role in `mode` takes.
  Trace fly(int mode) {
    Trace trace;
    for (int i = 0; i < 150; ++i) step(trace);  // the airplane waits 3 s
    for (const Stretch& s : kCourse) {
      // Yaw and roll stay on the same pads in both modes; only pitch and throttle swap. For the
      // second stretch mode 2 gives (0.25, 0.75) and (0.5, -0.25), and mode 1 gives (0.25, -0.25)
      // and (0.5, 0.75).
      const vec2 throttle_pad = mode == 2 ? vec2(s.yaw, s.throttle) : vec2(s.yaw, s.pitch);
      const vec2 stick_pad = mode == 2 ? vec2(s.roll, s.pitch) : vec2(s.roll, s.throttle);
      if (s.steps > 0) {
        // Both fingers go down before the next step, so no step sees only one of the two pads
        // held.
        input.pointer(1, PointerPhase::Down, at("ThrottleControl", throttle_pad));
        input.pointer(2, PointerPhase::Down, at("StickControl", stick_pad));
      }
      for (int i = 0; i < s.steps; ++i) step(trace);
      if (s.steps > 0) {
        input.pointer(1, PointerPhase::Up, at("ThrottleControl", throttle_pad));
        input.pointer(2, PointerPhase::Up, at("StickControl", stick_pad));
      }
      // One second with no fingers: roll, pitch and yaw return to the centre while the throttle
      // keeps its last value.
      for (int i = 0; i < 50; ++i) step(trace);
    }
    return trace;
  }

  // The log, random source, registry, resources and input are declared before the engine, which is
  // built on them, so they are destroyed after it.
  Log log;
  Random random{5};
  ComponentRegistry registry;
  Resources resources;
  std::vector<std::string> errors;
  Input input;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<UiEvents> ui;
  std::unique_ptr<PhysicsWorld> world;
  // Not owned: it points at the airplane in the current engine and is replaced by the next
  // flight_scene.
  GameObject* plane = nullptr;
  std::unique_ptr<AudioDevice> audio;  // after the engine, so it closes first
};

TEST_F(PlayerSettingsTest, ModeOneAndLeftHandedFlyTheSameCourseAsModeTwoBitForBit) {
  ASSERT_TRUE(errors.empty()) << errors.front();
  flight_scene({});
  // The reference flight, with nothing stored, so it runs on the defaults.
  const Trace want = fly(2);
  // A crash shows up as a requested scene load. Checking the reference is enough, because the
  // other flights must match it exactly.
  ASSERT_TRUE(engine->scene_loads().empty()) << "the course crashed";
  // It flew: off the ground, turned.
  EXPECT_GT(want.positions.back().y, want.positions.front().y + 2.0f);
  // The last stretch holds the throttle at 0.5, which must outlast the release of the finger.
  EXPECT_GT(want.throttles.back(), 0.5f);

  struct Case {
    const char* what;
    std::vector<std::pair<PlayerSetting, int>> settings;
    int mode;
    bool throttle_pad_right;
  };
  // The first case stores the default values themselves, which has to fly just like nothing
  // stored. The last combines both settings, so that one cannot undo the other.
  const Case cases[] = {
      {"mode 2 stored", {{PlayerSetting::TransmitterMode, 2}, {PlayerSetting::Expo, 0}}, 2, false},
      {"mode 1", {{PlayerSetting::TransmitterMode, 1}}, 1, false},
      {"left-handed", {{PlayerSetting::LeftHanded, 1}}, 2, true},
      {"mode 1, left-handed", {{PlayerSetting::TransmitterMode, 1}, {PlayerSetting::LeftHanded, 1}}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flight_scene(c.settings);
    // The middle of each pad is compared with the middle of the 800 pixel screen; the two pads
    // must lie on opposite sides.
    EXPECT_EQ(at("ThrottleControl", {0, 0}).x > 400.0f, c.throttle_pad_right);
    EXPECT_EQ(at("StickControl", {0, 0}).x > 400.0f, !c.throttle_pad_right);
    const Trace got = fly(c.mode);
    // A label names the pad's vertical use first and its horizontal use second. Only the mode
    // changes the words; the left-handed layout moves the pads but keeps them.
    EXPECT_EQ(engine->find("ThrottleLabelText")->get_component<Text>()->text,
              c.mode == 1 ? "Pitch / Rudder" : "Throttle / Rudder");
    EXPECT_EQ(engine->find("StickLabelText")->get_component<Text>()->text,
              c.mode == 1 ? "Throttle / Roll" : "Pitch / Roll");
    // An ASSERT, since the loop uses the same index for both traces. Each has 150 + 610 + 5 * 50 =
    // 1010 entries.
    ASSERT_EQ(got.positions.size(), want.positions.size());
    for (std::size_t i = 0; i < want.positions.size(); ++i) {
      // Exact equality, not a tolerance: a single rounding difference in the input path would grow
      // over the following steps. ASSERT stops at the first step that differs, which is the one
      // worth looking at.
      ASSERT_EQ(got.positions[i], want.positions[i]) << "step " << i;
      ASSERT_EQ(got.rotations[i], want.rotations[i]) << "step " << i;
      ASSERT_EQ(got.throttles[i], want.throttles[i]) << "step " << i;
    }
  }
}

TEST_F(PlayerSettingsTest, ExpoBendsTheStickAndRudderButNotTheThrottle) {
  for (const int expo : {0, 30, 60}) {
    SCOPED_TRACE(expo);
    flight_scene({{PlayerSetting::Expo, expo}});
    input.pointer(1, PointerPhase::Down, at("ThrottleControl", {0.5f, 0.5f}));
    input.pointer(2, PointerPhase::Down, at("StickControl", {-0.5f, 0.25f}));
    engine->frame(Engine::kFixedStep);
    const float e = float(expo) / 100.0f;
    // A blend of the straight line and its cube. With e = 0.3 and v = -0.5 it gives 0.7 * -0.5 +
    // 0.3 * -0.125 = -0.3875; with e = 0 it gives v back unchanged.
    const auto curve = [e](float v) { return (1.0f - e) * v + e * v * v * v; };
    EXPECT_FLOAT_EQ(RCJoystick::instance->Horizontal(), curve(-0.5f));
    EXPECT_FLOAT_EQ(RCJoystick::instance->Vertical(), curve(0.25f));
    EXPECT_FLOAT_EQ(RCThrottle::instance->Horizontal(), curve(0.5f));
    // The same for each expo: (0.5 + 1) / 2 + 0.01 = 0.76.
    EXPECT_FLOAT_EQ(RCThrottle::instance->Vertical(), 0.76f);
    // Full deflection stays full.
    EXPECT_EQ(apply_expo(1.0f, e), 1.0f);
    EXPECT_EQ(apply_expo(-1.0f, e), -1.0f);
  }
}

TEST_F(PlayerSettingsTest, TurnAssistYawsWithTheBankInFlightOnly) {
  for (const bool assist : {false, true}) {
    SCOPED_TRACE(assist);
    flight_scene({{PlayerSetting::TurnAssist, assist ? 1 : 0}});
    RCToy& toy = *plane->get_component<RCToy>();
    // Longer than the 150 steps the airplane waits, so canFly is set by the airplane itself.
    for (int i = 0; i < 160; ++i) engine->frame(Engine::kFixedStep);
    ASSERT_TRUE(toy.canFly);
    // Banked 30 degrees to the right, no rudder.
    plane->transform().set_rotation(plane->transform().rotation() * euler_to_quat(vec3(0.0f, 0.0f, -30.0f)));
    toy.canFly = false;  // one step that only places the body
    // Lets the physics body take over the rotation set by hand, while canFly keeps the flight
    // model from acting on it.
    engine->frame(Engine::kFixedStep);
    toy.canFly = true;
    toy.onCollision = true;
    // Called directly rather than through a frame, so no physics step can change the bank or the
    // collision flag between the two readings.
    toy.fixed_update();
    EXPECT_EQ(toy.m_EulerAngleVelocity.y, 0.0f) << "on the runway";
    toy.onCollision = false;
    toy.fixed_update();
    // The yaw rate is the bank in degrees times the assist factor, and a bank to the right gives a
    // positive rate. Without the assist it stays near 0 in flight too.
    EXPECT_NEAR(toy.m_EulerAngleVelocity.y, assist ? RCToy::kTurnAssistOn * 30.0f : 0.0f, 0.5f);
  }
}

TEST_F(PlayerSettingsTest, VolumesReachOpenALFromTheSettingsRows) {
  flight_scene({{PlayerSetting::MotorVolume, 50}}, true);
  GameObject& beep = engine->create_object("Beep");
  // This source is given no group, and the effects volume below acts on it.
  AudioSource& effect = beep.add_component<AudioSource>();
  effect.clip = "beep-correct";
  effect.volume = 0.8f;
  AudioSource& motor = *plane->get_component<AudioSource>();
  SettingRow& master = engine->create_object("MasterRow").add_component<SettingRow>();
  // The row uses the setting's short name; the stored key has "settings." in front of it.
  master.setting = "masterVolume";
  // The objects were created after the scene's own safe point, so they need another one before
  // they are used.
  engine->run_safe_point();
  const auto gain = [](const AudioSource& s) {
    ALfloat v = -1;
    alGetSourcef(s.al_source(), AL_GAIN, &v);
    return v;
  };
  const auto listener = [] {
    ALfloat v = -1;
    alGetListenerf(AL_GAIN, &v);
    return v;
  };
  EXPECT_EQ(motor.group, "motor");
  // The motor's own volume of 0.6 times the stored 50 percent. Master is not part of a source's
  // gain; it goes to the listener.
  EXPECT_FLOAT_EQ(gain(motor), 0.6f * 0.5f);
  EXPECT_FLOAT_EQ(gain(effect), 0.8f);
  EXPECT_FLOAT_EQ(listener(), 1.0f);
  // The largest sample of the last mixed block, regardless of sign. Samples are widened to int
  // because the absolute value of -32768 does not fit in 16 bits.
  const auto loudest = [&] {
    int m = 0;
    for (const std::int16_t v : audio->last_mix()) m = std::max(m, std::abs(int(v)));
    return m;
  };
  engine->frame(Engine::kFixedStep);
  EXPECT_GT(loudest(), 64) << "the motor is heard";

  // Each press takes off 10, so ten presses go from 100 to 0 and the last two check that it stays
  // there.
  for (int i = 0; i < 12; ++i) master.Down();  // stops at 0
  // The fallback of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(engine->service<PrefStore>().get_int("settings.masterVolume", -1), 0);
  EXPECT_EQ(listener(), 0.0f);
  // OpenAL Soft fades a gain change in over the first mixed samples.
  for (int i = 0; i < 3; ++i) engine->frame(Engine::kFixedStep);
  EXPECT_LE(loudest(), 64) << "nothing louder than the mixer's dither";
  master.Up();
  EXPECT_FLOAT_EQ(listener(), 0.1f);

  // The same row now works on another setting, which again goes from 100 to 0 in ten presses.
  master.setting = "effectsVolume";
  for (int i = 0; i < 10; ++i) master.Down();
  EXPECT_EQ(gain(effect), 0.0f);
  // Still 0.6 * 0.5, so neither the effects volume nor the master changed the motor's source.
  EXPECT_FLOAT_EQ(gain(motor), 0.3f);
}

TEST_F(PlayerSettingsTest, BadStoredValuesFallBackToTheDefaultsWithALogLine) {
  // Only the preference store is needed, so no scene is built.
  engine = std::make_unique<Engine>(registry, resources, log, random);
  PrefStore& prefs = engine->service<PrefStore>();
  prefs.set_int("settings.expo", 61);
  prefs.set_int("settings.masterVolume", -5);
  // The digit would be a valid mode, but it is stored as a string, so it is refused and mode 2 is
  // used.
  prefs.set_string("settings.transmitterMode", "1");
  prefs.set_int("settings.turnAssist", 1);  // good
  const PlayerSettings s = PlayerSettings::load(prefs, &log);
  EXPECT_EQ(s.get(PlayerSetting::Expo), 0);
  EXPECT_EQ(s.get(PlayerSetting::MasterVolume), 100);
  EXPECT_EQ(s.get(PlayerSetting::TransmitterMode), 2);
  EXPECT_TRUE(s.turn_assist());
  // substr(9) drops the nine characters of "settings.", leaving the name that PlayerSettings::find
  // expects. The limits and the fallback come from the settings table, so the expected text
  // follows it when it changes.
  for (const char* key : {"settings.expo", "settings.masterVolume", "settings.transmitterMode"})
    EXPECT_TRUE(log.contains(std::string("settings: stored \"") + key + "\" is not a whole number from " +
                             std::to_string(PlayerSettings::find(std::string(key).substr(9))->low) + " to " +
                             std::to_string(PlayerSettings::find(std::string(key).substr(9))->high) + "; using " +
                             std::to_string(PlayerSettings::find(std::string(key).substr(9))->fallback)))
        << key;
  // A good value must be accepted silently.
  EXPECT_FALSE(log.contains("settings: stored \"settings.turnAssist\""));
  // Nothing stored is changed by reading.
  EXPECT_EQ(prefs.get_int("settings.expo", 0), 61);
}

}  // namespace
}  // namespace rc
