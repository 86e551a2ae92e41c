// The motor's pitch from the throttle, through a real AudioSource on the null audio output.
#include "flight/motor_sound.hpp"

#include <AL/al.h>

#include "app/components/component_list.hpp"
#include "flight/rc_motor.hpp"
#include "flight/rc_throttle.hpp"
#include "flight/rc_toy.hpp"
#include "platform/audio/audio_device.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/physics_world.hpp"
#include "tests/platform/engine/engine_fixture.hpp"

namespace rc::test {
namespace {

class MotorSoundTest : public EngineTest {
 protected:
  // The device is opened and its clips loaded before any scene names one. EXPECT is used because
  // an ASSERT returns from its function, which a constructor does not allow.
  MotorSoundTest() {
    register_all_components(registry);
    audio = AudioDevice::open(engine(), AudioOutput::Mixed);
    EXPECT_TRUE(audio);
    audio->load_clips(std::filesystem::path(RC_SOURCE_DIR) / "content" / "sounds");
  }
  // Stops after one safe point without a frame, so the pitch a component sets at its start can be
  // read before the first physics step.
  void load(const std::string& json) {
    add_scene("S", json);
    ASSERT_TRUE(engine().load_scene_now("S"));
    engine().run_safe_point();
  }
  AudioSource& motor() { return *engine().find("Motor")->get_component<AudioSource>(); }
  // The pitch OpenAL plays at.
  float al_pitch() {
    // Starts at a value no pitch can have, so a query that writes nothing is not taken for a
    // reading.
    ALfloat p = -1;
    alGetSourcef(motor().al_source(), AL_PITCH, &p);
    return p;
  }

  // As a member of the derived fixture it is destroyed before everything in EngineTest.
  std::unique_ptr<AudioDevice> audio;
};

const char* kMotorSoundScene = R"({"objects": [
    {"name": "Throttle", "components": [{"type": "RCThrottle"}]},
    {"name": "Motor", "components": [{"type": "AudioSource", "clip": "motor-loop", "loop": true},
                                     {"type": "MotorSound", "minPitch": 0.1}]}]})";

TEST_F(MotorSoundTest, MotorSoundStartsAtMinPitchThenJumpsWithTheThrottleControl) {
  load(kMotorSoundScene);
  EXPECT_FLOAT_EQ(motor().pitch(), 0.1f);  // until the first physics step
  EXPECT_FLOAT_EQ(al_pitch(), 0.1f);
  EXPECT_TRUE(motor().is_playing());  // the source plays and loops by its own settings

  struct Case {
    const char* what;
    float control;  // the throttle control's vertical value
    float pitch;
  };
  // The expected pitch is 0.65 plus the throttle reading, which is 0 for a control at exactly 0
  // and otherwise (control + 1) / 2 + 0.01. Top gives 1.01 + 0.65 = 1.66, middle 0.76 + 0.65 =
  // 1.41, and bottom 0.01 + 0.65 = 0.66, just above untouched.
  for (const Case c : {Case{"untouched", 0.0f, 0.65f}, Case{"top", 1.0f, 1.66f}, Case{"bottom", -1.0f, 0.66f},
                       Case{"middle", 0.5f, 1.41f}}) {
    SCOPED_TRACE(c.what);
    // The scene has no touch controls, so the value a finger would produce is written directly.
    RCThrottle::instance->inputVector.z = c.control;
    // One physics step has to be enough to reach the new pitch, however far it is from the last
    // case.
    engine().frame(0.02);
    EXPECT_NEAR(motor().pitch(), c.pitch, 1e-6f);
    EXPECT_NEAR(al_pitch(), c.pitch, 1e-6f);
  }
}

TEST_F(MotorSoundTest, MotorSoundChangesOnlyOnPhysicsSteps) {
  load(kMotorSoundScene);
  RCThrottle::instance->inputVector.z = 1.0f;
  // Half a physics step: the control has moved but the pitch must not. The second 0.01 completes
  // the 0.02 step.
  engine().frame(0.01);
  EXPECT_FLOAT_EQ(motor().pitch(), 0.1f);
  engine().frame(0.01);
  EXPECT_NEAR(motor().pitch(), 1.66f, 1e-6f);
}

TEST_F(MotorSoundTest, MotorSoundWithoutASourceIsLogged) {
  load(R"({"objects": [{"name": "Bare", "components": [{"type": "MotorSound"}]}]})");
  // The component also has to get through a physics step with no source to set.
  engine().frame(0.02);
  EXPECT_TRUE(log.contains("MotorSound on \"Bare\": no AudioSource beside it"));
}

// A real airplane body and flight model: the pitch rides on the airplane's slow throttle.
TEST_F(MotorSoundTest, RCMotorFollowsTheAirplanesThrottleStepByStep) {
  // Installed before the load, so the physics world is there when the scene's Rigidbody and
  // BoxCollider are created.
  auto physics = PhysicsWorld::install(engine());
  load(R"({"objects": [
      {"name": "Throttle", "components": [{"type": "RCThrottle"}]},
      {"name": "Motor", "components": [
        {"type": "Rigidbody", "mass": 1, "useGravity": false}, {"type": "BoxCollider"}, {"type": "RCToy"},
        {"type": "AudioSource", "clip": "motor-loop", "loop": true}, {"type": "RCMotor"}]}]})");
  RCToy& toy = *RCToy::instance;
  // RCMotor's pitch before its first physics step.
  EXPECT_FLOAT_EQ(motor().pitch(), 0.05f);
  RCThrottle::instance->inputVector.z = 1.0f;  // full throttle from the start

  // The throttle is already at full, yet the pitch holds at its idle 0.65 until the airplane may
  // fly, including the frame that sets canFly.
  while (!toy.canFly) {
    engine().frame(0.02);
    ASSERT_FLOAT_EQ(motor().pitch(), 0.65f);  // waiting to fly
  }
  float last = motor().pitch();
  // The limit sits slightly below 1 because the throttle gets there by many small float additions.
  while (toy.currentThrottle < 1.0f - 1e-4f) {
    engine().frame(0.02);
    ASSERT_FLOAT_EQ(motor().pitch(), toy.currentThrottle + 0.65f);
    // The throttle climbs 0.001 per step, so going from 0 to 1 takes about 1000 steps.
    ASSERT_NEAR(motor().pitch() - last, 0.001f, 1e-5f);
    last = motor().pitch();
  }
  EXPECT_NEAR(motor().pitch(), 1.65f, 1e-3f);
  EXPECT_NEAR(al_pitch(), 1.65f, 1e-3f);

  RCThrottle::instance->inputVector.z = 0.0f;  // throttle off: it winds down more slowly
  for (int i = 0; i < 3; ++i) {
    engine().frame(0.02);
    // Winding down is 1.5 times slower than climbing, about 0.00067 per step.
    EXPECT_NEAR(last - motor().pitch(), 0.001f / 1.5f, 1e-5f);
    last = motor().pitch();
  }
}

}  // namespace
}  // namespace rc::test
